import { createHash, createPrivateKey, createPublicKey, sign } from 'node:crypto';
import { bytes, json, refuse } from '../replies.mjs';

const PKCS8_ED25519_PREFIX = Buffer.from('302e020100300506032b657004220420', 'hex');
const sha256 = (data) => createHash('sha256').update(data).digest();

/** A key for tests only: anyone can derive it. */
function signingKey() {
  const seed = sha256(process.env.BACKOFFICE_RELEASE_SEED ?? 'stand-in release key');
  return createPrivateKey({ key: Buffer.concat([PKCS8_ED25519_PREFIX, seed]), format: 'der', type: 'pkcs8' });
}

/** Gives the public key in hexadecimal. A corrupt release serves its installer with one bit flipped. */
export function publishRelease(db, { version, installer, signed, corrupt }) {
  const key = signingKey();
  const signature = (data) => sign(null, Buffer.from(data), key).toString('hex');
  const served = Buffer.from(installer);
  const file = `VererivuVuvida_${version}_x64-setup.exe`;
  const digest = sha256(served).toString('hex');
  const manifest = {
    version, file, size: served.length, sha256: digest, signature: signature(served),
    manifestSignature: signed ? signature(['zr-desktop-release', version, file, digest].join('\n')) : null,
    publishedAt: db.clock.now(),
  };
  if (corrupt) served[served.length - 1] ^= 1;
  db.release = { manifest, served };
  return Buffer.from(createPublicKey(key).export({ format: 'jwk' }).x, 'base64url').toString('hex');
}

export const releaseEndpoints = {
  'GET /api/desktop/update': ({ db }) => json(db.release?.manifest ?? refuse(404, 'no_release')),
  'GET /api/desktop/download/:file': ({ db, params }) =>
    (db.release?.manifest.file === params.file ? bytes('application/octet-stream', db.release.served) : refuse(404, 'no_release')),
};
