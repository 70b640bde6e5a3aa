import { test } from 'node:test';
import assert from 'node:assert/strict';
import { inLang } from '../../engine/lang.js';
import { nextTheme, shownTheme, themeName, themeNotice } from '../../../src/store/theme.js';

test('the theme button cycles auto, light, dark and back; anything else restarts at auto', () => {
  const seen = [];
  let theme = 'auto';
  for (let i = 0; i < 4; i++) seen.push((theme = nextTheme(theme)));
  assert.deepEqual(seen, ['light', 'dark', 'auto', 'light']);
  for (const odd of [undefined, null, '', 'Dark', 'sepia']) assert.equal(nextTheme(odd), 'auto', String(odd));
});

test('an unknown stored theme shows as auto', () => {
  assert.deepEqual(['auto', 'light', 'dark', 'x', undefined].map(shownTheme), ['auto', 'light', 'dark', 'auto', 'auto']);
});

test('the notice names the new theme in the interface language', () => {
  const notices = (lang) => inLang(lang, () => ['light', 'dark', 'auto'].map(themeNotice));
  assert.deepEqual(notices('de'), ['Design: Hell', 'Design: Dunkel', 'Design: Auto']);
  assert.deepEqual(notices('en'), ['Theme: Light', 'Theme: Dark', 'Theme: Auto']);
  assert.equal(inLang('en', () => themeName('dark')), 'Dark');
});
