// The theme button's cycle, the text key that names each theme, and the notice of a change.
import { THEMES } from './settings.js';
import { t } from '../texts/texts.js';

const THEME_KEY = { auto: 'themeAuto', light: 'themeLight', dark: 'themeDark' };

// The entry after `theme`; an unknown value is followed by the first one, "auto".
export const nextTheme = (theme) => THEMES[(THEMES.indexOf(theme) + 1) % THEMES.length];

// The theme in effect: an unknown value shows as "auto".
export const shownTheme = (theme) => (THEMES.includes(theme) ? theme : 'auto');

export const themeName = (theme) => t(THEME_KEY[shownTheme(theme)]);
export const themeNotice = (theme) => `${t('theme')}: ${themeName(theme)}`;
