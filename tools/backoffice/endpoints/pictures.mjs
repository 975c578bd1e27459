import { z } from 'zod';
import { picture } from '../files/studio.mjs';
import { bytes, checked, refuse } from '../replies.mjs';

const FULL_WIDTH = 800;
const jpeg = (body) => bytes('image/jpeg', body);

async function productPicture({ db, params, query }) {
  const { w = FULL_WIDTH } = checked(z.strictObject({ v: z.string(), w: z.enum(['96', '384', '768']).optional() }), query);
  const product = db.products.get(Number(params.code));
  if (!product?.imageHash) refuse(404, 'no_picture');
  return jpeg(await picture('productPicture', product.look, Number(w)));
}

async function announcementPicture({ db, params, query }) {
  const { variant } = checked(z.strictObject({ v: z.string(), variant: z.literal('wide').optional() }), query);
  const announcement = db.announcements.find((candidate) => candidate.id === params.id && candidate.picture) ?? refuse(404, 'no_picture');
  const shown = [...announcement.productCodes.flatMap((code) => db.products.get(code) ?? []), ...db.products.values()];
  const looks = shown.slice(0, variant ? 5 : 3).map((product) => product.look);
  return jpeg(await picture('showcasePicture', looks, variant ? 1200 : 800, 400, announcement.severity));
}

export const pictureEndpoints = {
  'GET /api/products/:code/image': productPicture,
  'GET /api/announcements/:id/image': announcementPicture,
};
