// The engine's public names: what the page and the tests import.
export { context } from '../context.js';
export { settings, setLang, setDecimals } from './settings.js';
export { UNITS, ALIAS, CI, CATS, FX, CAT_EN, DIX, findUnit, dispOf } from './units.js';
export { I18N, t } from '../texts/texts.js';
export { SUP, nf, supNum, supPow, fmtU, isMoney, fmtNum, fmtQ } from './format.js';
export { CE } from './errors.js';
export {
  Q, cloneQ, convertTo, simplify, chooseScale, rescale, addQ, mulQ, powQ, FUNCS, CONSTS, SCALE,
} from './quantity.js';
export { tokenize, isWordNum, KW, NUM_RE, NUM_RUN, ID_CHAR } from './tokens.js';
export { classify, Parser } from './parser.js';
export { evaluate, codeOf, HEAD_RE, LIST_RE, LABEL_RE } from './evaluate.js';
export { convertText, numInfo, emitNum } from './notation.js';
export { applyRates, fmtDate } from './rates.js';
