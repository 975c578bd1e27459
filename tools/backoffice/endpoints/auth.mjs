import { createHmac } from 'node:crypto';
import { z } from 'zod';
import { REP, salesAccount } from '../data/accounts.mjs';
import { checked, json, refuse } from '../replies.mjs';

const SHORTEST_PASSWORD = 8;
const MOST_RESETS = 3;
const RESET_WAIT_SECONDS = 900;

// Derived and not stored, so that a kept sign-in outlives a restart of the stand-in.
export const tokenOf = (db, account) => createHmac('sha256', account.password).update(`${account.id}/${db.signInRound}`).digest('base64url');

export const userOf = (db, authorization) => db.accounts.find((account) => authorization === `Bearer ${tokenOf(db, account)}`);
export const accountOf = (db, email) => db.accounts.find((account) => account.email === email.toLowerCase());

function signInAs(db, account) {
  const { id, email, role, name, subRepId } = account;
  return json({ token: tokenOf(db, account), user: { id, email, role, name, sankhyaSalesRepCode: REP.code, subRepId } });
}

function login({ db, input }) {
  const { email, password } = checked(z.strictObject({ email: z.string(), password: z.string(), client: z.literal('desktop') }), input);
  const account = accountOf(db, email);
  if (account?.password !== password) refuse(401, 'invalid_credentials');
  if (account.role !== 'sales_rep') refuse(403, 'office_account');
  return signInAs(db, account);
}

function requestReset({ db, input }) {
  const { email } = checked(z.strictObject({ email: z.email(), lang: z.string() }), input);
  if (db.resetRequests.filter((earlier) => earlier === email).length >= MOST_RESETS) refuse(429, 'too_many', { 'retry-after': RESET_WAIT_SECONDS });
  db.resetRequests.push(email);
  return json({}, 202);
}

function openInvitation({ db, params }) {
  const invitation = db.invitations.get(params.token) ?? refuse(404, 'invalid');
  return invitation.state === 'open' ? invitation : refuse(410, invitation.state);
}

function readInvitation(request) {
  const { email, name } = openInvitation(request);
  return json({ email, name });
}

function acceptInvitation(request) {
  const { db } = request;
  const invitation = openInvitation(request);
  const { password } = checked(z.strictObject({ password: z.string() }), request.input);
  if ([...password].length < SHORTEST_PASSWORD) refuse(400, 'invalid_password');
  if (accountOf(db, invitation.email)) refuse(409, 'email_in_use');
  const account = salesAccount({ id: `user-${db.accounts.length + 1}`, email: invitation.email.toLowerCase(), name: invitation.name, password });
  db.accounts.push(account);
  invitation.state = 'used';
  return signInAs(db, account);
}

export const authEndpoints = {
  'POST /api/auth/login': login,
  'POST /api/auth/password-resets': requestReset,
  'GET /api/auth/invitations/:token': readInvitation,
  'POST /api/auth/invitations/:token': acceptInvitation,
};
