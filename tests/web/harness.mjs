// What the page's tests share: Chromium (chromium.mjs), the site served on
// 127.0.0.1, a page opened once the form is built.
import { serve } from '../../web/serve.mjs';

export { launch } from './chromium.mjs';

export const siteDir = process.env.PPP_SITE;
export const sourceDir = process.env.PPP_SOURCE;
if (!siteDir || !sourceDir) throw new Error('PPP_SITE and PPP_SOURCE name the site and the source tree');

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

// Lets the messages the form posted (the Enter move) run.
export async function settle(page) {
  for (let i = 0; i < 2; ++i) await page.evaluate(() => new Promise((r) => setTimeout(r, 0)));
}
