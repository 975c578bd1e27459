import { searchKey } from '../text.mjs';

/** Where each branch is, and its company number in the ERP. */
export const BRANCHES = { SADIK: { state: 'MG', company: 1 }, WMB: { state: 'RS', company: 2 }, TWB: { state: 'SP', company: 4 } };
export const BRANCH_CODES = Object.keys(BRANCHES);

// state, its name, area code, start of its postal codes, cities. The territory's main states come first.
const STATE_ROWS = [
  ['SP', 'São Paulo', 11, '04', 'São Paulo,Campinas,Ribeirão Preto,Santos,Sorocaba,São José dos Campos,Jundiaí,Bauru'],
  ['MG', 'Minas Gerais', 31, '30', 'Belo Horizonte,Uberlândia,Juiz de Fora,Poços de Caldas,Divinópolis,Montes Claros'],
  ['RS', 'Rio Grande do Sul', 51, '90', 'Porto Alegre,Caxias do Sul,Gramado,Pelotas,Bento Gonçalves'],
  ['PR', 'Paraná', 41, '80', 'Curitiba,Londrina,Maringá,Foz do Iguaçu'],
  ['RJ', 'Rio de Janeiro', 21, '22', 'Rio de Janeiro,Niterói,Petrópolis'],
  ['SC', 'Santa Catarina', 48, '88', 'Florianópolis,Joinville,Blumenau'],
  ['GO', 'Goiás', 62, '74', 'Goiânia,Anápolis'],
  ['ES', 'Espírito Santo', 27, '29', 'Vitória,Vila Velha'],
  ['AC', 'Acre', 68, '69', 'Rio Branco'],
  ['AL', 'Alagoas', 82, '57', 'Maceió'],
  ['AM', 'Amazonas', 92, '69', 'Manaus'],
  ['AP', 'Amapá', 96, '68', 'Macapá'],
  ['BA', 'Bahia', 71, '40', 'Salvador,Feira de Santana,Ilhéus'],
  ['CE', 'Ceará', 85, '60', 'Fortaleza'],
  ['DF', 'Distrito Federal', 61, '70', 'Brasília'],
  ['MA', 'Maranhão', 98, '65', 'São Luís'],
  ['MS', 'Mato Grosso do Sul', 67, '79', 'Campo Grande'],
  ['MT', 'Mato Grosso', 65, '78', 'Cuiabá'],
  ['PA', 'Pará', 91, '66', 'Belém'],
  ['PB', 'Paraíba', 83, '58', 'João Pessoa'],
  ['PE', 'Pernambuco', 81, '50', 'Recife,Olinda'],
  ['PI', 'Piauí', 86, '64', 'Teresina'],
  ['RN', 'Rio Grande do Norte', 84, '59', 'Natal'],
  ['RO', 'Rondônia', 69, '76', 'Porto Velho'],
  ['RR', 'Roraima', 95, '69', 'Boa Vista'],
  ['SE', 'Sergipe', 79, '49', 'Aracaju'],
  ['TO', 'Tocantins', 63, '77', 'Palmas'],
];

export const STATES = STATE_ROWS.map(([uf, name, areaCode, zipStart, cities], stateIndex) => ({
  uf,
  key: searchKey(name),
  areaCode: String(areaCode),
  zipStart,
  cities: cities.split(',').map((city, i) => ({ code: (stateIndex + 1) * 100 + i + 1, name: city, searchKey: searchKey(city) })),
}));

export const TERRITORY = STATES.slice(0, 8);
export const stateOf = (uf) => STATES.find((state) => state.uf === uf);
