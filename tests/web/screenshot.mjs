// Screenshots of the page in Chromium: a desktop window, a phone held
// sideways with touch, and (when named) the desktop window with a field
// marked, "2,5" in the thickness.
//   node tests/web/screenshot.mjs SITE_DIR DESKTOP.png PHONE.png [MARKS.png]
import { serve } from '../../web/serve.mjs';
import { launch } from './chromium.mjs';

const [site, desktop, phone, marks] = process.argv.slice(2);
const { server, url } = await serve(site, 0);
const browser = await launch();
try {
  const shots = [
    [desktop, { viewport: { width: 960, height: 540 } }],
    [phone, { viewport: { width: 844, height: 390 }, deviceScaleFactor: 2, isMobile: true, hasTouch: true }],
  ];
  if (marks) shots.push([marks, { viewport: { width: 960, height: 540 } }, [['ep', '2,5']]]);
  for (const [file, options, more = []] of shots) {
    const context = await browser.newContext({ locale: 'fr-FR', ...options });
    const page = await context.newPage();
    await page.goto(url);
    await page.waitForSelector('html[data-ready="true"]', { state: 'attached' });
    // A part being worked out: the inner flanges typed, the cursor in the last one.
    for (const [field, text] of [['ci1', '50'], ['ci2', '30'], ...more]) {
      if (options.hasTouch) await page.tap('#' + field); else await page.click('#' + field);
      await page.keyboard.press('Control+A');
      await page.keyboard.insertText(text);
    }
    await page.screenshot({ path: file });
    await context.close();
    console.log(file);
  }
} finally {
  await browser.close();
  server.close();
}
