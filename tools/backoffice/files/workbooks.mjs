import ExcelJS from 'exceljs';
import { picture } from './studio.mjs';

const NUMBER_FORMATS = { text: '@', count: '#,##0', money: '"R$" #,##0.00', percent: '0.0%' };
const TABLE_CHARACTERS = 110;
const BOLD = { bold: true };

const bytesOf = async (workbook) => Buffer.from(await workbook.xlsx.writeBuffer());

function addTitle(sheet, title) {
  sheet.addRow([title]).font = { ...BOLD, size: 16 };
  sheet.addRow([]);
}

export function workbookOf({ title, facts, columns, rows, totals }) {
  const workbook = new ExcelJS.Workbook();
  const sheet = workbook.addWorksheet('Corvanta');
  sheet.columns = columns.map(({ share, style }) => ({ width: Math.max(16, share * TABLE_CHARACTERS), style: { numFmt: NUMBER_FORMATS[style] } }));
  addTitle(sheet, title);
  for (const fact of facts) sheet.addRow(fact).getCell(1).font = BOLD;
  sheet.addRow([]);
  sheet.addRow(columns.map((column) => column.title)).font = BOLD;
  sheet.addRows(rows);
  sheet.addRow([]);
  for (const total of totals) sheet.addRow([...Array(columns.length - total.length).fill(null), ...total]).font = BOLD;
  return bytesOf(workbook);
}

// Where a client finds things in the order sheet. It reads these from the hidden sheet.
const TEMPLATE = {
  template: 'corvanta-pedido',
  version: 1,
  orderSheet: 'Pedido',
  customerTaxIdCell: 'B3',
  customerNameCell: 'B4',
  buyerCell: 'B5',
  notesCell: 'B6',
  firstProductRow: 9,
  codeColumn: 'A',
  quantityColumn: 'D',
};
const PHOTO = { column: 4, pixels: 64, rowPoints: 50 };

async function addPhoto(workbook, sheet, row, product) {
  const image = workbook.addImage({ buffer: await picture('productPicture', product.look, 96), extension: 'jpeg' });
  sheet.addImage(image, { tl: { col: PHOTO.column, row: row.number - 1 }, ext: { width: PHOTO.pixels, height: PHOTO.pixels } });
  row.height = PHOTO.rowPoints;
}

/** Fills the sheet in as a customer would; a code that it does not list is written below the others. */
function fillIn(sheet, products, { taxId, notes, lines }) {
  sheet.getCell(TEMPLATE.customerTaxIdCell).value = taxId;
  sheet.getCell(TEMPLATE.notesCell).value = notes;
  for (const { code, quantity } of lines) {
    const listedAt = products.findIndex((product) => product.code === code);
    const row = listedAt < 0 ? sheet.addRow([code]) : sheet.getRow(TEMPLATE.firstProductRow + listedAt);
    row.getCell(TEMPLATE.quantityColumn).value = quantity;
  }
}

export async function orderSheetOf({ branch, products, now, photos, filling }) {
  const workbook = new ExcelJS.Workbook();
  const sheet = workbook.addWorksheet(TEMPLATE.orderSheet, { views: [{ state: 'frozen', ySplit: TEMPLATE.firstProductRow - 1 }] });
  sheet.columns = [14, 48, 14, 14, 12].map((width) => ({ width }));
  addTitle(sheet, `Pedido Corvanta · ${branch}`);
  for (const label of ['CNPJ', 'Cliente', 'Comprador', 'Observações']) sheet.addRow([label]).getCell(1).font = BOLD;
  sheet.addRow([]);
  sheet.addRow(['Código', 'Produto', 'Caixa master', 'Quantidade']).font = BOLD;
  for (const product of products) {
    const row = sheet.addRow([product.code, product.name, product.masterBox]);
    row.getCell(TEMPLATE.quantityColumn).fill = { type: 'pattern', pattern: 'solid', fgColor: { argb: 'FFFFF6D6' } };
    if (photos && product.imageHash) await addPhoto(workbook, sheet, row, product);
  }
  if (filling) fillIn(sheet, products, filling);
  workbook.addWorksheet('_corvanta', { state: 'veryHidden' }).addRows(Object.entries({ ...TEMPLATE, branch, generatedAt: now.toISOString() }));
  return bytesOf(workbook);
}
