#!/usr/bin/env node
// The user's browser for the device-login test: Debian's Chromium, headless, driven through
// playwright-core. Given the login page address, as a browser opener is, it does what a person
// does: opens the provider's page without the code the address carries, types the code, signs
// in and consents on the provider's own pages, and stops at the provider's success page.
//
//   chromium-login.mjs URL     log in through the page at URL
//   chromium-login.mjs --check start Chromium and close it (a test fails early, in Chromium's
//                              own words, where it cannot start)
//
// Environment: VN_TEST_LOGIN (login name, default "vn-admin"), VN_TEST_BROWSER_LOG (a file that
// gets one line per page and any failure), VN_TEST_CHROMIUM (the program, default "chromium"
// on PATH), VN_TEST_BROWSER_ENDS_PARENT=1 (a failed login ends the process that opened it).
import fs from 'node:fs';
import os from 'node:os';
import path from 'node:path';

import { chromium } from 'playwright-core';

const login = process.env.VN_TEST_LOGIN || 'vn-admin';
const logFile = process.env.VN_TEST_BROWSER_LOG;
const log = (line) => { if (logFile) fs.appendFileSync(logFile, `${line}\n`); };

// Chromium as installed: the first executable of that name on PATH.
function chromiumOnPath() {
  const name = process.env.VN_TEST_CHROMIUM || 'chromium';
  if (name.includes('/')) return name;
  for (const dir of (process.env.PATH || '').split(':')) {
    const candidate = path.join(dir || '.', name);
    try {
      fs.accessSync(candidate, fs.constants.X_OK);
      return candidate;
    } catch {
      // not in this folder
    }
  }
  throw new Error(`${name} is not on PATH (Debian's package: apt-get install chromium)`);
}

// A browser with nothing of its own: a new, empty profile, no network of its own beyond the
// pages it is sent to. Playwright adds --no-sandbox itself.
async function launch(profile) {
  return chromium.launchPersistentContext(profile, {
    executablePath: chromiumOnPath(),
    headless: true,
    args: ['--headless', '--disable-gpu', '--disable-quic', '--no-first-run',
      '--disable-background-networking', '--disable-component-update', '--disable-sync'],
    timeout: 60000,
  });
}

// Fills the first form of the page as a person would and sends it.
async function answer(page, code) {
  const form = page.locator('form').first();
  // Only fields a person sees: a confirmation page carries the code again, hidden.
  const codeField = form.locator('input[name="user_code"]:visible');
  if (await codeField.count()) {
    await codeField.fill('');
    await codeField.pressSequentially(code, { delay: 20 });
  }
  const loginField = form.locator('input[name="login"]:visible');
  if (await loginField.count()) await loginField.pressSequentially(login);
  const passwordField = form.locator('input[name="password"]:visible');
  if (await passwordField.count()) await passwordField.pressSequentially('any-password');
  // The provider's buttons may stand outside their form, naming it.
  const id = await form.getAttribute('id');
  let submit = form.locator('[type="submit"], button:not([type])');
  if (id) submit = page.locator(`[type="submit"][form="${id}"]`).or(submit);
  await Promise.all([page.waitForNavigation({ timeout: 30000 }), submit.first().click()]);
}

async function main() {
  const target = process.argv[2];
  if (!target) throw new Error('usage: chromium-login.mjs URL | --check');
  const profile = fs.mkdtempSync(path.join(os.tmpdir(), 'vn-chromium-'));
  let context;
  try {
    context = await launch(profile);
    if (target === '--check') {
      log(`chromium ${context.browser()?.version() ?? 'started'}`);
      return;
    }
    // The address may carry the code; a person types it instead.
    const start = new URL(target);
    const code = start.searchParams.get('user_code') || '';
    start.searchParams.delete('user_code');
    // The pages ask for web fonts elsewhere: only the provider on this machine is reached.
    await context.route('**/*', (route) => {
      const { hostname } = new URL(route.request().url());
      return hostname === '127.0.0.1' || hostname === 'localhost' ? route.continue() : route.abort();
    });
    const page = context.pages()[0] || await context.newPage();
    await page.goto(start.toString(), { timeout: 30000 });
    for (let step = 0; step < 10; step += 1) {
      const text = await page.locator('body').innerText();
      log(`${page.url()}: ${(await page.title()) || text.slice(0, 60).replace(/\s+/g, ' ')}`);
      if (/Sign-in Success/.test(text)) {
        log('approved');
        return;
      }
      if (!(await page.locator('form').count())) throw new Error(`no form on ${page.url()}: ${text.slice(0, 300)}`);
      await answer(page, code);
    }
    throw new Error('the provider never reported success');
  } finally {
    if (context) await context.close();
    fs.rmSync(profile, { recursive: true, force: true });
  }
}

main().catch((error) => {
  log(`error: ${error.message}`);
  process.stderr.write(`chromium-login: ${error.message}\n`);
  // A login that cannot be finished ends the plug-in waiting for it (the browser opener's
  // parent), so a test fails at once rather than when the code expires.
  if (process.argv[2] !== '--check' && process.env.VN_TEST_BROWSER_ENDS_PARENT === '1') {
    try { process.kill(process.ppid, 'SIGTERM'); } catch { /* already gone */ }
  }
  process.exit(1);
});
