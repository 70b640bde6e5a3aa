// The engine's public names: what the page and the tests import.
export { context } from '../context.js';
export { t } from '../texts/texts.js';
export { settings, setLang, setDecimals, LANGS, DECIMALS } from './options.js';
export { UNITS, CATS, CAT_EN, findUnit, dispOf } from './units.js';
export { FUNCS, CONSTS, SCALE } from './quantity.js';
export { tokenize, isWordNum, KW, PCT_KW, NUM_RE, NUM_RUN, ID_CHAR } from './tokens.js';
export { evaluate, HEAD_RE, LIST_RE, LABEL_RE, LINE_MAX } from './evaluate.js';
export { evaluateIncremental, evaluateInParts } from './incremental.js';
export { fmtQ } from './format.js';
export { changedSpan } from './textdiff.js';
export { countAtMost, spliced } from './arrays.js';
export { convertText } from './notation.js';
export { applyRates, fmtDate } from './rates.js';
