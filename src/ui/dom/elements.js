// Element handles of the page skeleton, looked up once: the page script runs after the body.
export const $ = (selector) => document.querySelector(selector);

export const ed = $('#ed');
export const resEl = $('#res');
export const docEl = $('#doc');
export const page = $('#page');
export const qIn = $('#q');
export const side = $('#side');
export const helpEl = $('#help');
export const fileMenu = $('#fileMenu');
export const statusText = $('#statusText');
