#!/usr/bin/env node
// Stands in for the user's browser: given the login page address (as a browser opener is), it
// signs in and approves the device through the provider's own pages, the way a person would:
// it fetches each page, fills in the first form (the user code it carries, the login name, any
// password) and submits it, following redirects with the cookies the provider sets, until the
// provider reports success.
//
// Environment: VN_TEST_LOGIN (login name, default "vn-admin"), VN_TEST_BROWSER_LOG (a file that
// gets one line per page, for debugging), NODE_EXTRA_CA_CERTS for an HTTPS provider.
import fs from 'node:fs';
import http from 'node:http';
import https from 'node:https';

const login = process.env.VN_TEST_LOGIN || 'vn-admin';
const logFile = process.env.VN_TEST_BROWSER_LOG;
const log = (line) => { if (logFile) fs.appendFileSync(logFile, `${line}\n`); };

const jar = new Map(); // "name path" -> { name, value, path }

function storeCookies(response) {
  for (const header of response.headers['set-cookie'] || []) {
    const [pair, ...attributes] = header.split(';');
    const eq = pair.indexOf('=');
    const name = pair.slice(0, eq).trim();
    const value = pair.slice(eq + 1).trim();
    let path = '/';
    let expired = false;
    for (const attribute of attributes) {
      const [key, val = ''] = attribute.trim().split('=');
      if (key.toLowerCase() === 'path') path = val;
      if (key.toLowerCase() === 'expires' && Date.parse(val) < Date.now()) expired = true;
      if (key.toLowerCase() === 'max-age' && Number(val) <= 0) expired = true;
    }
    const key = `${name} ${path}`;
    if (expired || value === '') jar.delete(key); else jar.set(key, { name, value, path });
  }
}

function cookieHeader(url) {
  const { pathname } = new URL(url);
  return [...jar.values()]
    .filter((c) => pathname === c.path || pathname.startsWith(c.path.endsWith('/') ? c.path : `${c.path}/`) || c.path === '/')
    .map((c) => `${c.name}=${c.value}`)
    .join('; ');
}

const decode = (text) => text
  .replace(/&#x([0-9a-f]+);/gi, (_, hex) => String.fromCharCode(parseInt(hex, 16)))
  .replace(/&#([0-9]+);/g, (_, dec) => String.fromCharCode(Number(dec)))
  .replace(/&quot;/g, '"').replace(/&lt;/g, '<').replace(/&gt;/g, '>').replace(/&amp;/g, '&');

const attribute = (tag, name) => {
  const match = tag.match(new RegExp(`\\s${name}="([^"]*)"`, 'i'));
  return match ? decode(match[1]) : undefined;
};

// The first form of a page: where it goes and the fields a person would send.
function firstForm(html, base) {
  const formMatch = html.match(/<form\b[^>]*>([\s\S]*?)<\/form>/i);
  if (!formMatch) return undefined;
  const tag = formMatch[0].slice(0, formMatch[0].indexOf('>') + 1);
  const fields = new URLSearchParams();
  for (const input of formMatch[1].matchAll(/<input\b[^>]*>/gi)) {
    const name = attribute(input[0], 'name');
    if (!name) continue;
    let value = attribute(input[0], 'value') ?? '';
    if (name === 'login') value = login;
    if (name === 'password') value = 'any-password';
    fields.append(name, value);
  }
  return {
    action: new URL(attribute(tag, 'action') || base, base).toString(),
    method: (attribute(tag, 'method') || 'get').toUpperCase(),
    fields,
  };
}

// One request with node's own client, which gives every Set-Cookie header apart on any Node.js
// the provider runs on (fetch's Headers.getSetCookie is missing from some Node.js 18 builds).
function send(url, { method = 'GET', headers = {}, body } = {}) {
  return new Promise((resolve, reject) => {
    const target = new URL(url);
    const client = target.protocol === 'https:' ? https : http;
    const request = client.request(target, {
      method,
      headers: body === undefined ? headers : { ...headers, 'content-length': Buffer.byteLength(body) },
    }, (response) => {
      const chunks = [];
      response.on('data', (chunk) => chunks.push(chunk));
      response.on('end', () => resolve({
        status: response.statusCode,
        headers: response.headers,
        text: Buffer.concat(chunks).toString('utf8'),
      }));
      response.on('error', reject);
    });
    request.on('error', reject);
    request.setTimeout(30000, () => request.destroy(new Error(`no answer from ${url}`)));
    request.end(body);
  });
}

async function visit(url, init = {}) {
  let current = url;
  let request = init;
  for (let hops = 0; hops < 20; hops += 1) {
    const response = await send(current, {
      ...request,
      headers: { ...(request.headers || {}), cookie: cookieHeader(current) },
    });
    storeCookies(response);
    log(`${request.method || 'GET'} ${current} -> ${response.status}`);
    if (response.status >= 300 && response.status < 400 && response.headers.location) {
      current = new URL(response.headers.location, current).toString();
      request = {};
      continue;
    }
    return { url: current, status: response.status, html: response.text };
  }
  throw new Error('too many redirects');
}

async function main() {
  const start = process.argv[2];
  if (!start) throw new Error('usage: approve-device.mjs URL');
  let page = await visit(start);
  for (let step = 0; step < 10; step += 1) {
    if (/Sign-in Success/.test(page.html)) {
      log('approved');
      return;
    }
    const form = firstForm(page.html, page.url);
    if (!form) throw new Error(`no form on ${page.url} (status ${page.status}): ${page.html.slice(0, 300)}`);
    page = form.method === 'POST'
      ? await visit(form.action, {
        method: 'POST',
        headers: { 'content-type': 'application/x-www-form-urlencoded' },
        body: form.fields.toString(),
      })
      : await visit(`${form.action}?${form.fields}`);
  }
  throw new Error('the provider never reported success');
}

main().catch((error) => {
  log(`error: ${error.message}`);
  process.stderr.write(`approve-device: ${error.message}\n`);
  process.exit(1);
});
