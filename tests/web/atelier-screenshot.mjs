// Screenshots of the shop on the page in Chromium: the « Atelier »
// (#atelier) with the shipped shop, and the bending sheet of a U channel in
// mild steel, 2 mm, V 16, 1000 wide, as printed (the PDF's page rendered by
// pdftoppm).
//   node tests/web/atelier-screenshot.mjs SITE_DIR ATELIER.png FICHE.png
import { execFileSync } from 'node:child_process';
import { mkdtempSync, rmSync, writeFileSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { serve } from '../../web/serve.mjs';
import { launch } from './chromium.mjs';

const [site, atelier, fiche] = process.argv.slice(2);
const { server, url } = await serve(site, 0);
const browser = await launch();
const dir = mkdtempSync(join(tmpdir(), 'ppp-atelier-shot-'));
try {
  const context = await browser.newContext({ locale: 'fr-FR', viewport: { width: 1280, height: 800 } });
  const page = await context.newPage();
  await page.goto(url + '#profil');
  await page.waitForSelector('#vue-profil[data-ready="true"]:not([hidden])');
  for (const [id, text] of [['p-ray', ''], ['p-matiere', 'Acier S235'], ['p-ve', '16'], ['p-largeur', '1000'],
    ['profil', '40 90 100 90 40']]) {
    await page.click('#' + id);
    await page.keyboard.press('Control+A');
    if (text === '') await page.keyboard.press('Delete'); else await page.keyboard.insertText(text);
  }
  await page.click('#p-atelier');
  await page.waitForSelector('#atelier[data-ready="true"]:not([hidden])');
  await page.evaluate(() => new Promise((r) => requestAnimationFrame(() => setTimeout(r, 50))));
  await page.screenshot({ path: atelier });
  console.log(atelier);
  await page.click('#a-retour');
  await page.waitForSelector('#vue-profil:not([hidden])');
  await page.evaluate(() => { window.print = () => {}; });
  await page.click('#p-imprimerpliage');
  const pdf = join(dir, 'fiche.pdf');
  writeFileSync(pdf, await page.pdf({ format: 'A4' }));
  execFileSync('pdftoppm', ['-png', '-r', '60', '-singlefile', pdf, fiche.replace(/\.png$/, '')]);
  console.log(fiche);
  await context.close();
} finally {
  rmSync(dir, { recursive: true, force: true });
  await browser.close();
  server.close();
}
