// The OpenID provider beside vn-sim (the oidc-provider package, its 8.x line, which runs on the
// Node.js 18 of Debian 12), on 127.0.0.1 only. It knows one person, the simulator's demo user,
// who signs in with the simulator's password and holds the admin role; the device login of
// `kubectl vn init --auth-type device-oidc` goes through its own sign-in pages. It prints one JSON
// line {"issuer": ...} once it listens.
//
// Environment:
//   VN_SIM_USER          the demo user's login name (default "demo")
//   VN_SIM_PASSWORD      the demo user's password (required)
//   VN_OIDC_PORT         port on 127.0.0.1 (default 0: a free one)
//   VN_OIDC_CLIENT_ID    the public device-login client (default "kubectl-vn")
//   VN_OIDC_INTERVAL     polling interval announced to devices, seconds (default 1)
import crypto from 'node:crypto';
import http from 'node:http';

import Provider from 'oidc-provider';

const env = process.env;
const user = env.VN_SIM_USER || 'demo';
const password = env.VN_SIM_PASSWORD || '';
const clientId = env.VN_OIDC_CLIENT_ID || 'kubectl-vn';
const interval = Number(env.VN_OIDC_INTERVAL || 1);
const port = Number(env.VN_OIDC_PORT || 0);
if (!password) {
  process.stderr.write('provider.mjs: VN_SIM_PASSWORD must hold the demo user\'s password\n');
  process.exit(2);
}

const digest = (text) => crypto.createHash('sha256').update(text, 'utf8').digest();
const samePassword = (given) => crypto.timingSafeEqual(digest(given), digest(password));

// Keys of this run only: nothing outlives the process, and nothing built in is trusted.
const signingKey = crypto.generateKeyPairSync('rsa', { modulusLength: 2048 }).privateKey.export({ format: 'jwk' });

const configuration = {
  jwks: { keys: [signingKey] },
  cookies: { keys: [crypto.randomBytes(32).toString('hex')] },
  clients: [{
    client_id: clientId,
    client_name: 'kubectl vn',
    token_endpoint_auth_method: 'none',
    grant_types: ['urn:ietf:params:oauth:grant-type:device_code', 'refresh_token'],
    response_types: [],
    redirect_uris: [],
  }],
  claims: {
    openid: ['sub'],
    profile: ['preferred_username', 'effectiveRoles'],
    email: ['email'],
  },
  async findAccount(ctx, id) {
    if (id !== user) return undefined;
    return {
      accountId: id,
      async claims() {
        return {
          sub: id, preferred_username: id, email: `${id}@example.test`, effectiveRoles: ['varnis-admin'],
        };
      },
    };
  },
  features: { deviceFlow: { enabled: true }, devInteractions: { enabled: false } },
  interactions: { url: (ctx, interaction) => `/interaction/${interaction.uid}` },
  issueRefreshToken: async (ctx, client) => client.grantTypeAllowed('refresh_token'),
  expiresWithSession: async () => false,
  ttl: {
    AccessToken: 3600, DeviceCode: 600, RefreshToken: 24 * 3600, Grant: 24 * 3600, Session: 24 * 3600, Interaction: 600,
  },
  pkce: { required: () => false },
};

const escape = (text) => String(text).replace(/[&<>"']/g, (c) => `&#${c.charCodeAt(0)};`);

function page(res, title, body, status = 200) {
  res.writeHead(status, { 'content-type': 'text/html; charset=utf-8', 'cache-control': 'no-store' });
  res.end(`<!DOCTYPE html><html><head><meta charset="utf-8"><title>${escape(title)}</title></head>`
    + `<body><h1>${escape(title)}</h1>${body}</body></html>`);
}

function loginPage(res, uid, message) {
  page(res, 'Sign-in', `${message ? `<p class="error">${escape(message)}</p>` : ''}`
    + `<form method="post" action="/interaction/${escape(uid)}/login">`
    + '<input type="text" name="login" placeholder="user name" autofocus>'
    + '<input type="password" name="password" placeholder="password">'
    + '<button type="submit">Sign in</button></form>');
}

function consentPage(res, uid, client) {
  page(res, 'Authorize', `<p>${escape(client?.clientName || clientId)} asks to act on your behalf.</p>`
    + `<form method="post" action="/interaction/${escape(uid)}/confirm">`
    + '<button type="submit">Allow</button></form>');
}

function readForm(req) {
  return new Promise((resolve, reject) => {
    let body = '';
    req.setEncoding('utf8');
    req.on('data', (chunk) => {
      body += chunk;
      if (body.length > 16384) reject(new Error('form too large'));
    });
    req.on('end', () => resolve(new URLSearchParams(body)));
    req.on('error', reject);
  });
}

// The sign-in and consent pages of an interaction: /interaction/<uid>[/login|/confirm].
async function interaction(provider, req, res, uid, action) {
  const details = await provider.interactionDetails(req, res);
  if (details.uid !== uid) return page(res, 'Sign-in', '<p>This sign-in has ended.</p>', 400);
  const { prompt, params, session } = details;
  if (req.method === 'GET' && !action) {
    if (prompt.name === 'login') return loginPage(res, uid);
    return consentPage(res, uid, await provider.Client.find(params.client_id));
  }
  if (req.method !== 'POST') return page(res, 'Sign-in', '<p>Method not allowed.</p>', 405);
  const form = await readForm(req);
  if (action === 'login' && prompt.name === 'login') {
    if (form.get('login') !== user || !samePassword(form.get('password') || '')) {
      return loginPage(res, uid, 'The user name or password is not valid.');
    }
    return provider.interactionFinished(req, res, { login: { accountId: user } }, { mergeWithLastSubmission: false });
  }
  if (action === 'confirm' && prompt.name === 'consent') {
    const grant = details.grantId
      ? await provider.Grant.find(details.grantId)
      : new provider.Grant({ accountId: session.accountId, clientId: params.client_id });
    if (prompt.details.missingOIDCScope) grant.addOIDCScope(prompt.details.missingOIDCScope.join(' '));
    if (prompt.details.missingOIDCClaims) grant.addOIDCClaims(prompt.details.missingOIDCClaims);
    const consent = { grantId: await grant.save() };
    return provider.interactionFinished(req, res, { consent }, { mergeWithLastSubmission: true });
  }
  return page(res, 'Sign-in', '<p>This step does not belong here.</p>', 400);
}

const server = http.createServer();
server.listen(port, '127.0.0.1', () => {
  const issuer = `http://127.0.0.1:${server.address().port}`;
  const provider = new Provider(issuer, configuration);
  provider.on('device_authorization.success', (ctx, body) => { body.interval = interval; });
  const callback = provider.callback();
  server.on('request', (req, res) => {
    const match = /^\/interaction\/([A-Za-z0-9_-]+)(?:\/(login|confirm))?$/.exec(req.url.split('?')[0]);
    if (!match) return callback(req, res);
    return interaction(provider, req, res, match[1], match[2]).catch((error) => {
      page(res, 'Sign-in', `<p>${escape(error.message)}</p>`, 400);
    });
  });
  console.log(JSON.stringify({ issuer }));
});
server.on('error', (error) => {
  process.stderr.write(`provider.mjs: ${error.message}\n`);
  process.exit(1);
});

for (const signal of ['SIGINT', 'SIGTERM']) process.on(signal, () => process.exit(0));
