// The file menu's exchange-rate entry: the download with its notices, and the date label.
import { context } from '../../context.js';
import { applyRates, fmtDate } from '../../engine/index.js';
import { fetchRates } from '../../host/rates-fetch.js';
import { save } from '../../store/save.js';
import { t } from '../../texts/texts.js';
import { render } from '../../view/dom/sheet.js';
import { $ } from './elements.js';
import { toast } from './toast.js';

const { state } = context;
const dateLabel = $('#ratesDate');

export function updateRatesLabel() {
  dateLabel.textContent = state.rates ? fmtDate(state.rates.date) : t('ratesNever');
}

// Once the new record is in the state, a failure further on still leaves it there. Nobody waits
// for it: the page stays usable while the requests are pending.
export async function updateRates() {
  toast(t('ratesLoading'));
  try {
    const rates = await fetchRates();
    state.rates = rates;
    applyRates();
    render();
    save(true);
    updateRatesLabel();
    toast(t('ratesOk', fmtDate(rates.date)));
  } catch {
    toast(t('ratesFail'));
  }
}
