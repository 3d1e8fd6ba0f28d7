#!/usr/bin/env node
// A browser for the demo: given the login page address (the plug-in's BROWSER hook passes it as a
// browser opener gets it), it does what the demo user would do in a browser: it reads the code the
// page shows, confirms it, signs in with the user name and password and allows the access, through
// the provider's own pages (it submits the first form of each page, with the cookies the provider
// sets). It tells on standard error what a person would see: the address and the code.
//
// Environment: VN_SIM_USER (default "demo"), VN_SIM_PASSWORD (the demo user's password).
import http from 'node:http';

const user = process.env.VN_SIM_USER || 'demo';
const password = process.env.VN_SIM_PASSWORD || '';
const say = (line) => process.stderr.write(`browser: ${line}\n`);

const cookies = new Map(); // name -> { value, path }

function keepCookies(headers) {
  for (const header of headers['set-cookie'] || []) {
    const [pair, ...attributes] = header.split(';').map((part) => part.trim());
    const eq = pair.indexOf('=');
    const name = pair.slice(0, eq);
    const value = pair.slice(eq + 1);
    const pathAttribute = attributes.find((a) => a.toLowerCase().startsWith('path='));
    const gone = value === '' || attributes.some((a) => /^expires=/i.test(a) && Date.parse(a.slice(8)) < Date.now());
    if (gone) cookies.delete(name); else cookies.set(name, { value, path: pathAttribute ? pathAttribute.slice(5) : '/' });
  }
}

function cookieHeader(url) {
  const { pathname } = new URL(url);
  return [...cookies].filter(([, c]) => c.path === '/' || pathname === c.path || pathname.startsWith(`${c.path}/`))
    .map(([name, c]) => `${name}=${c.value}`).join('; ');
}

function request(url, method = 'GET', body = undefined) {
  const headers = { cookie: cookieHeader(url) };
  if (body !== undefined) {
    headers['content-type'] = 'application/x-www-form-urlencoded';
    headers['content-length'] = Buffer.byteLength(body);
  }
  return new Promise((resolve, reject) => {
    const req = http.request(new URL(url), { method, headers }, (res) => {
      const chunks = [];
      res.on('data', (chunk) => chunks.push(chunk));
      res.on('end', () => resolve({ status: res.statusCode, headers: res.headers, text: Buffer.concat(chunks).toString() }));
      res.on('error', reject);
    });
    req.on('error', reject);
    req.setTimeout(20000, () => req.destroy(new Error(`no answer from ${url}`)));
    req.end(body);
  });
}

// The password goes to the provider's own pages only: every address must be on the origin of the
// login page.
let origin;
const sameOrigin = (url) => {
  if (new URL(url).origin !== origin) throw new Error(`${url} is not on the provider's origin ${origin}`);
  return url;
};

// Loads a page, following redirects as a browser does.
async function load(url, method = 'GET', body = undefined) {
  let current = sameOrigin(url);
  for (let hops = 0; hops < 20; hops += 1) {
    const res = await request(current, method, body);
    keepCookies(res.headers);
    if (res.status < 300 || res.status >= 400 || !res.headers.location) return { url: current, ...res };
    current = sameOrigin(new URL(res.headers.location, current).toString());
    method = 'GET';
    body = undefined;
  }
  throw new Error('too many redirects');
}

const unescape = (text) => text.replace(/&#(\d+);/g, (_, n) => String.fromCharCode(Number(n)))
  .replace(/&#x([0-9a-f]+);/gi, (_, n) => String.fromCharCode(parseInt(n, 16)))
  .replace(/&quot;/g, '"').replace(/&lt;/g, '<').replace(/&gt;/g, '>').replace(/&amp;/g, '&');
const attribute = (tag, name) => {
  const found = new RegExp(`\\s${name}="([^"]*)"`, 'i').exec(tag);
  return found ? unescape(found[1]) : undefined;
};

// The first form of a page, filled in as the demo user would.
function fillFirstForm(html, base) {
  const form = /<form\b([^>]*)>([\s\S]*?)<\/form>/i.exec(html);
  if (!form) return undefined;
  const fields = new URLSearchParams();
  for (const [input] of form[2].matchAll(/<input\b[^>]*>/gi)) {
    const name = attribute(input, 'name');
    if (!name) continue;
    const given = { login: user, password }[name];
    fields.append(name, given ?? attribute(input, 'value') ?? '');
  }
  const method = (attribute(form[1], 'method') || 'get').toUpperCase();
  return { action: new URL(attribute(form[1], 'action') || base, base).toString(), method, fields: fields.toString() };
}

async function main() {
  const start = process.argv[2];
  if (!start) throw new Error('usage: sign-in.mjs LOGIN-PAGE-ADDRESS');
  origin = new URL(start).origin;
  say(`opened ${start}`);
  let page = await load(start);
  let shown = false;
  for (let step = 0; step < 8; step += 1) {
    if (/Sign-in Success/.test(page.text)) return;
    const code = /<code>([^<]*)<\/code>/.exec(page.text);
    if (code && !shown) {
      say(`the page shows the code ${unescape(code[1])}; ${user} confirms it, signs in and allows kubectl vn`);
      shown = true;
    }
    if (/class="error"/.test(page.text)) throw new Error(`the provider refused the sign-in of ${user}`);
    if (/class="red"/.test(page.text)) throw new Error(`the provider refused the code: ${unescape(/class="red">([^<]*)/.exec(page.text)[1])}`);
    const form = fillFirstForm(page.text, page.url);
    if (!form) throw new Error(`no form on ${page.url} (status ${page.status})`);
    page = form.method === 'POST' ? await load(form.action, 'POST', form.fields) : await load(`${form.action}?${form.fields}`);
  }
  throw new Error('the provider never reported success');
}

main().catch((error) => {
  say(error.message);
  process.exit(1);
});
