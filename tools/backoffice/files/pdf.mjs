// A layout as an A4 PDF in the standard Helvetica, which needs no embedded font and covers Latin-1.

const PAGE = { width: 595, height: 842, margin: 42 };
const LINE = 17;
const FONT_SIZE = 9;
const RIGHT = PAGE.width - PAGE.margin;
const TABLE_WIDTH = RIGHT - PAGE.margin;

// Close enough to Helvetica's metrics to align figures on the right.
const widthOf = (value) => [...value].reduce((width, char) => width + (/[\s.,iltfjI]/.test(char) ? 0.278 : 0.556), 0) * FONT_SIZE;
const literal = (value) => value.replace(/[^\x20-\xff]/g, ' ').replace(/[\\()]/g, '\\$&');

function text(value, x, y, { bold = false, size = FONT_SIZE, right = false } = {}) {
  return `BT /${bold ? 'Bold' : 'Plain'} ${size} Tf ${(right ? x - widthOf(value) : x).toFixed(1)} ${y} Td (${literal(value)}) Tj ET`;
}

function formatters(lang) {
  const numbers = (options) => new Intl.NumberFormat(lang, options).format;
  return { text: String, count: numbers({}), money: numbers({ style: 'currency', currency: 'BRL' }), percent: numbers({ style: 'percent', maximumFractionDigits: 1 }) };
}

function tableLine(columns, cells, y, bold) {
  let left = PAGE.margin;
  const drawn = columns.map(({ share, style }, i) => {
    const [start, end] = [left, (left += share * TABLE_WIDTH)];
    return style === 'text' ? text(cells[i], start, y, { bold }) : text(cells[i], end, y, { bold, right: true });
  });
  return [...drawn, `0.85 G 0.5 w ${PAGE.margin} ${y - 5} m ${RIGHT} ${y - 5} l S`].join('\n');
}

/** Each line is a function from its height on the page to its drawing. */
function linesOf({ lang, title, facts, columns, rows, totals }) {
  const shown = formatters(lang);
  const blank = () => '';
  return [
    (y) => text(`Corvanta · ${title}`, PAGE.margin, y, { bold: true, size: 17 }),
    blank,
    ...facts.map(([label, value]) => (y) => `${text(label, PAGE.margin, y, { bold: true })}\n${text(value, PAGE.margin + 90, y)}`),
    blank,
    (y) => tableLine(columns, columns.map((column) => column.title), y, true),
    ...rows.map((row) => (y) => tableLine(columns, row.map((cell, i) => shown[columns[i].style](cell)), y, false)),
    blank,
    ...totals.map(([label, value]) => (y) => `${text(label, RIGHT - 170, y, { bold: true })}\n${text(shown.money(value), RIGHT, y, { right: true })}`),
  ];
}

function pagesOf(lines) {
  const top = PAGE.height - PAGE.margin - LINE;
  const perPage = Math.floor((top - PAGE.margin) / LINE);
  return Array.from({ length: Math.ceil(lines.length / perPage) }, (_, page) =>
    lines.slice(page * perPage, (page + 1) * perPage).map((draw, i) => draw(top - i * LINE)).join('\n'));
}

function fileOf(objects) {
  let file = '%PDF-1.4\n';
  const offsets = objects.map((object, i) => {
    const offset = file.length;
    file += `${i + 1} 0 obj\n${object}\nendobj\n`;
    return `${String(offset).padStart(10, '0')} 00000 n \n`;
  });
  const size = objects.length + 1;
  const index = `xref\n0 ${size}\n0000000000 65535 f \n${offsets.join('')}`;
  return Buffer.from(`${file}${index}trailer\n<< /Size ${size} /Root 1 0 R >>\nstartxref\n${file.length}\n%%EOF\n`, 'latin1');
}

export function pdfOf(layout) {
  const pages = pagesOf(linesOf(layout));
  const font = (name) => `<< /Type /Font /Subtype /Type1 /BaseFont /${name} /Encoding /WinAnsiEncoding >>`;
  const pageObject = (i) => 5 + 2 * i;
  return fileOf([
    '<< /Type /Catalog /Pages 2 0 R >>',
    `<< /Type /Pages /Count ${pages.length} /Kids [${pages.map((_, i) => `${pageObject(i)} 0 R`).join(' ')}] >>`,
    font('Helvetica'),
    font('Helvetica-Bold'),
    ...pages.flatMap((content, i) => [
      `<< /Type /Page /Parent 2 0 R /MediaBox [0 0 ${PAGE.width} ${PAGE.height}] /Contents ${pageObject(i) + 1} 0 R ` +
        '/Resources << /Font << /Plain 3 0 R /Bold 4 0 R >> >> >>',
      `<< /Length ${content.length} >>\nstream\n${content}\nendstream`,
    ]),
  ]);
}
