// Screenshots of the page's profile view in Chromium, a U channel
// 40 90 100 90 40 typed into « Profil »: a desktop window, and a phone held
// upright with touch (390×844).
//   node tests/web/profile-screenshot.mjs SITE_DIR DESKTOP.png PHONE.png
import { startWithSite } from './chromium.mjs';

const [site, desktop, phone] = process.argv.slice(2);
const { browser, url, stop } = await startWithSite(site);
const desk = { viewport: { width: 1280, height: 800 } };
const upright = { viewport: { width: 390, height: 844 }, deviceScaleFactor: 2, isMobile: true, hasTouch: true };
try {
  for (const [file, options] of [[desktop, desk], [phone, upright]]) {
    const context = await browser.newContext({ locale: 'fr-FR', ...options });
    const page = await context.newPage();
    await page.goto(url);
    await page.waitForSelector('html[data-ready="true"]', { state: 'attached' });
    if (options.hasTouch) await page.tap('#plis'); else await page.click('#plis');
    await page.waitForSelector('#vue-profil[data-ready="true"]:not([hidden])');
    await page.keyboard.insertText('40 90 100 90 40');
    await page.evaluate(() => new Promise((r) => requestAnimationFrame(() => setTimeout(r, 50))));
    await page.screenshot({ path: file });
    await context.close();
    console.log(file);
  }
} finally {
  await stop();
}
