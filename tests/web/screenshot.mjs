// Screenshots of the page in Chromium: a desktop window; a phone held upright
// with touch (390×844); when named, the desktop window with a field marked
// ("2,5" in the thickness) and the phone with a marked field whose reason a
// tap shows (an angle of 0: the heights are not up to date).
//   node tests/web/screenshot.mjs SITE_DIR DESKTOP.png PHONE.png [MARKS.png [PHONE-MARK.png]]
import { startWithSite } from './chromium.mjs';

const [site, desktop, phone, marks, phoneMark] = process.argv.slice(2);
const { browser, url, stop } = await startWithSite(site);
const desk = { viewport: { width: 960, height: 540 } };
const upright = { viewport: { width: 390, height: 844 }, deviceScaleFactor: 2, isMobile: true, hasTouch: true };
try {
  const shots = [[desktop, desk], [phone, upright]];
  if (marks) shots.push([marks, desk, [['ep', '2,5']]]);
  if (phoneMark) shots.push([phoneMark, upright, [['ang', '0']], 'hi']);
  for (const [file, options, more = [], tapAfter] of shots) {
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
    if (tapAfter) {
      // The marked field tapped, scrolled to just under the drawing.
      await page.tap('#' + tapAfter);
      await page.evaluate((id) => document.getElementById(id).scrollIntoView({ block: 'start' }), `${tapAfter}`);
    }
    await page.screenshot({ path: file });
    await context.close();
    console.log(file);
  }
} finally {
  await stop();
}
