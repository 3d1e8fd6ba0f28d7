// A real OpenID provider (the oidc-provider package, its 8.x line: the one that runs on the
// Node.js 18 of Debian 12) for the device-login tests, on 127.0.0.1 only. It prints one JSON line
// {"issuer": ...} when it listens, then one JSON line per token grant ({"grant": <grant type>})
// so a test can count refreshes.
//
// Environment:
//   VN_OIDC_CERT, VN_OIDC_KEY  PEM files: serve HTTPS with them (else HTTP)
//   VN_OIDC_CLIENT_ID          the public device client (default "kubectl-vn")
//   VN_OIDC_ACCESS_TTL         access token lifetime in seconds (default 3600)
//   VN_OIDC_INTERVAL           polling interval announced to devices, seconds (default 1)
import fs from 'node:fs';
import http from 'node:http';
import https from 'node:https';

import Provider from 'oidc-provider';

const env = process.env;
const clientId = env.VN_OIDC_CLIENT_ID || 'kubectl-vn';
const accessTtl = Number(env.VN_OIDC_ACCESS_TTL || 3600);
const interval = Number(env.VN_OIDC_INTERVAL || 1);
const tls = Boolean(env.VN_OIDC_CERT && env.VN_OIDC_KEY);

// The roles of the test users; anyone else logs in without an admin role.
const roles = {
  'vn-admin': ['viewer', 'varnis-admin'],
  'plain-admin': ['admin'],
  'case-admin': ['Admin', 'VARNIS-ADMIN'],
};

const configuration = {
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
    return {
      accountId: id,
      async claims() {
        return {
          sub: id,
          preferred_username: id,
          email: `${id}@example.test`,
          effectiveRoles: roles[id] || ['viewer'],
        };
      },
    };
  },
  features: {
    deviceFlow: { enabled: true },
    devInteractions: { enabled: true },
  },
  // The login asks only for openid, profile and email, yet later commands refresh the token.
  issueRefreshToken: async (ctx, client) => client.grantTypeAllowed('refresh_token'),
  expiresWithSession: async () => false,
  // Public client: refresh tokens rotate on every use (the package's rule), reuse revokes them.
  ttl: {
    AccessToken: accessTtl,
    DeviceCode: 600,
    RefreshToken: 24 * 3600,
    Grant: 24 * 3600,
    Session: 24 * 3600,
    Interaction: 600,
  },
  pkce: { required: () => false },
};

const server = tls
  ? https.createServer({ cert: fs.readFileSync(env.VN_OIDC_CERT), key: fs.readFileSync(env.VN_OIDC_KEY) })
  : http.createServer();

server.listen(0, '127.0.0.1', () => {
  const { port } = server.address();
  const issuer = `${tls ? 'https' : 'http'}://127.0.0.1:${port}`;
  const provider = new Provider(issuer, configuration);
  if (tls) provider.proxy = false;
  provider.on('device_authorization.success', (ctx, body) => {
    body.interval = interval;
  });
  provider.on('grant.success', (ctx) => {
    console.log(JSON.stringify({ grant: ctx.oidc.params.grant_type }));
  });
  provider.on('grant.error', (ctx, error) => {
    console.log(JSON.stringify({ grant_error: ctx.oidc.params?.grant_type, error: error.error }));
  });
  server.on('request', provider.callback());
  console.log(JSON.stringify({ issuer }));
});

for (const signal of ['SIGINT', 'SIGTERM']) process.on(signal, () => process.exit(0));
