// What the page's tests share: Chromium (chromium.mjs), the site served on
// 127.0.0.1, a page opened once the form is built.
import { readFileSync } from 'node:fs';
import { join } from 'node:path';
import { serve } from '../../web/serve.mjs';

export { launch } from './chromium.mjs';
import { startWithSite } from './chromium.mjs';

export const siteDir = process.env.PPP_SITE;
export const sourceDir = process.env.PPP_SOURCE;
if (!siteDir || !sourceDir) throw new Error('PPP_SITE and PPP_SOURCE name the site and the source tree');

// Chromium and the site, for the tests of a file (before and after them).
export const startBrowserAndSite = () => startWithSite(siteDir);

// Serves the site (at `prefix`, a sub-path) for one test.
export const serveSite = (prefix = '/', dir = siteDir) => serve(dir, 0, prefix);

// Opens the page in a new context and waits until the form is on it.
export async function openPage(browser, url, contextOptions = {}) {
  const context = await browser.newContext({ locale: 'fr-FR', ...contextOptions });
  const page = await context.newPage();
  await page.goto(url);
  await ready(page);
  return { context, page };
}

export const ready = (page) => page.waitForSelector('html[data-ready="true"]', { state: 'attached' });

// Waits until the messages the form posted (the Enter move) have run: the
// page counts those not yet run. Its answer to an event comes in the tasks
// after it, so the count is read from the next task on.
export const settle = (page) => page.evaluate(() => new Promise((resolve) => {
  const check = () => (window.ppp && window.ppp.posted() > 0 ? setTimeout(check, 0) : resolve());
  setTimeout(check, 0);
}));

// Runs `action` (a key, a click) that copies a sheet, and waits until the
// page's write to the clipboard is done, as a paste would come after it: the
// page counts its finished copies in data-copies.
export async function copying(page, action) {
  const before = await page.evaluate(() => Number(document.documentElement.dataset.copies || 0));
  await action();
  await page.waitForFunction((n) => Number(document.documentElement.dataset.copies || 0) > n, before);
}

// The DXF files a scenario's .out holds (tests/dxf/NAME.out), in order: each
// printed as "dxf [N octets]" and its N bytes.
export function dxfFiles(name) {
  const out = readFileSync(join(sourceDir, 'tests', 'dxf', name + '.out'));
  const files = [];
  for (let at = out.indexOf('dxf ['); at >= 0; at = out.indexOf('dxf [', at)) {
    const end = out.indexOf('\n', at);
    const size = Number(/^dxf \[(\d+) octets\]$/.exec(out.subarray(at, end).toString())[1]);
    files.push(out.subarray(end + 1, end + 1 + size));
    at = end + 1 + size;
  }
  return files;
}

// Runs `action` and returns the file the browser downloads: its name and bytes.
export async function downloaded(page, action) {
  const [download] = await Promise.all([page.waitForEvent('download'), action()]);
  return { name: download.suggestedFilename(), bytes: readFileSync(await download.path()) };
}
