// The help drawer's texts, one entry per language, rows in the same order in both. In a text,
// `…` marks an example, or a key when it is one of KEYS; everything else is plain text.
export const KEYS = new Set(['Strg', 'Ctrl', 'K', 'Enter', '⇧']);

export const HELP = {
  de: {
    title: 'So funktioniert Quillsum',
    intro: 'Schreib einfach los: Text und Rechnungen dürfen gemischt werden. Rechts erscheint pro Zeile das Ergebnis. '
      + 'Die Notiz sieht aus wie die gedruckte A4-Seite – gestrichelte Linien zeigen Seitenumbrüche.',
    sections: [
      {
        head: 'Rechnen',
        rows: [
          ['`Taktzeit = 42 s`', 'Variable anlegen'],
          ['`Kraft: 6 bar * 8 cm²`', 'Alles vor dem `:` ist Beschriftung'],
          ['`Zylinder 245 €`', 'Unbekannte Wörter werden überlesen'],
          ['`6 bar in psi`', 'Umrechnen mit `in`, `als`, `->`'],
          ['`Summe` & `Total`', 'Über alle Zeilen seit der letzten Leerzeile oder Überschrift'],
          ['`vor`', 'Ergebnis der vorigen Zeile'],
          ['`500 € + 19 %`', 'Aufschlag; auch `19 % von 500`, `19 % auf 500`, `40 / 200 in %`'],
          ['`2,5` · `1.200` · `5k` · `3 Mio`',
            'Komma = Dezimal, Punkt mit 3 Ziffern = Tausender. Datumsangaben wie `20.12.2025` zählen als Text.'],
          ['`wurzel(16)`', 'Außerdem `runden(x; 2)`, `abs`, `min(a; b)`, `max`, `sin(30°)`, `ln`, `log`, `pi`'],
          ['`// Notiz` · `# Titel`', 'Kommentar · Überschrift (trennt Blöcke)'],
        ],
        note: 'Variablen dürfen wie Einheiten heißen (`t`, `s`, `m` …). '
          + 'Direkt hinter einer Zahl ist immer die Einheit gemeint: `5 t` = 5 Tonnen.',
      },
      {
        head: 'Währungen',
        rows: [
          ['`1 USD = 0,86 €`',
            'Eigenen Kurs festlegen – gilt ab dieser Zeile, funktioniert komplett offline (z. B. interner Firmenkurs)'],
          ['`1.240 $ in €`', 'Umrechnen; auch `0,5 BTC in €`, `200 CHF in USD`'],
          ['Datei → Wechselkurse', 'Lädt auf Knopfdruck aktuelle Kurse: EZB-Referenzkurse (Frankfurter) und BTC/ETH '
            + '(CoinGecko). Es werden keine Notizinhalte übertragen.'],
        ],
        note: 'Unterstützt: € $ £ CHF ¥/JPY CNY PLN CZK SEK NOK DKK HUF RON TRY CAD AUD INR BTC ETH.',
      },
      {
        head: 'Listen',
        rows: [
          ['`- ` / `* `', 'Aufzählung – lange Punkte brechen eingerückt um'],
          ['`1. `', 'Nummerierung – bleibt automatisch fortlaufend'],
          ['`[ ] `', 'Checkbox; Klick darauf oder `Strg`+`Enter` hakt ab'],
        ],
      },
      {
        head: 'Suchen & Ergebnisse',
        rows: [
          ['`Strg`+`K`', 'Notizen durchsuchen (Titel und Inhalt, mehrere Wörter = alle müssen vorkommen)'],
          ['Klick', 'Ergebnis mit Einheit kopieren'],
          ['`⇧` + Klick', 'Nur die Zahl kopieren (z. B. für Excel)'],
          ['Kopieren', 'Ganze Notiz inkl. Ergebnissen, z. B. für Mail oder Bericht'],
        ],
      },
    ],
  },
  en: {
    title: 'How Quillsum works',
    intro: 'Just start typing: text and calculations can be mixed freely. Each line’s result appears on the right. '
      + 'The note looks exactly like the printed A4 page – dashed lines mark page breaks.',
    sections: [
      {
        head: 'Calculating',
        rows: [
          ['`CycleTime = 42 s`', 'Define a variable'],
          ['`Force: 6 bar * 8 cm²`', 'Everything before `:` is a label'],
          ['`Cylinder 245 €`', 'Unknown words are ignored'],
          ['`6 bar in psi`', 'Convert with `in`, `to`, `as`, `->`'],
          ['`Sum` & `Total`', 'Over all lines since the last blank line or heading'],
          ['`prev`', 'Result of the previous line'],
          ['`500 € + 19 %`', 'Markup; also `19 % of 500`, `19 % on 500`, `20 % off 500`, `40 / 200 in %`'],
          ['`2.5` · `1,200` · `5k` · `3 million`',
            'Dot = decimal, comma with 3 digits = thousands. Dates like `20.12.2025` count as text.'],
          ['`sqrt(16)`', 'Also `round(x, 2)`, `abs`, `min(a, b)`, `max`, `sin(30°)`, `ln`, `log`, `pi`'],
          ['`// note` · `# Title`', 'Comment · heading (separates blocks)'],
        ],
        note: 'Variables may share names with units (`t`, `s`, `m` …). '
          + 'Directly after a number, the unit is always meant: `5 t` = 5 tonnes.',
      },
      {
        head: 'Currencies',
        rows: [
          ['`1 USD = 0.86 €`',
            'Set your own rate – applies from this line on, works fully offline (e.g. internal company rate)'],
          ['`1,240 $ in €`', 'Convert; also `0.5 BTC in €`, `200 CHF in USD`'],
          ['File → exchange rates', 'Loads current rates on demand: ECB reference rates (Frankfurter) and BTC/ETH '
            + '(CoinGecko). No note content is transmitted.'],
        ],
        note: 'Supported: € $ £ CHF ¥/JPY CNY PLN CZK SEK NOK DKK HUF RON TRY CAD AUD INR BTC ETH.',
      },
      {
        head: 'Lists',
        rows: [
          ['`- ` / `* `', 'Bullet list – long items wrap with a hanging indent'],
          ['`1. `', 'Numbered list – kept in sequence automatically'],
          ['`[ ] `', 'Checkbox; click it or press `Ctrl`+`Enter`'],
        ],
      },
      {
        head: 'Search & results',
        rows: [
          ['`Ctrl`+`K`', 'Search notes (title and content; several words = all must match)'],
          ['Click', 'Copy result with unit'],
          ['`⇧` + click', 'Copy number only (e.g. for Excel)'],
          ['Copy', 'Whole note including results, e.g. for email or reports'],
        ],
      },
    ],
  },
};

// The headings of the unit overview and of the privacy note, and the label of the overview's
// last row.
export const HELP_TAIL = {
  de: { units: 'Einheiten', combined: 'Kombiniert', privacy: 'Datenschutz' },
  en: { units: 'Units', combined: 'Combined', privacy: 'Privacy' },
};

// The overview's last row, with the piece unit as the language shows it.
export const combinedUnits = (piece) => `m², mm³, km/h, m/s², ${piece}/h, €/${piece}, l/min, N/mm², 1/min …`;
