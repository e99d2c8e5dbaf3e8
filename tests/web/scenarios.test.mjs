// Every scenario file played on the page in Chromium with real key and mouse
// events: the output is the replay tool's, byte for byte.
import { test, before, after } from 'node:test';
import assert from 'node:assert/strict';
import { readdirSync, readFileSync } from 'node:fs';
import { dirname, join, relative } from 'node:path';
import { openPage, sourceDir, startBrowserAndSite } from './harness.mjs';
import { play, sameOutput } from './replay.mjs';

let browser, url, stop;
before(async () => ({ browser, url, stop } = await startBrowserAndSite()));
after(() => stop?.());

// The one-bend form's scenario files, the profile window's (played on the
// profile view), the blanks' (the DXF files the page offers) and the shop's
// (its folders imported through the « Atelier »).
const scripts = ['scenarios', 'profile', 'dxf', 'atelier'].flatMap((folder) => readdirSync(join(sourceDir, 'tests', folder))
  .filter((f) => f.endsWith('.ppp')).sort().map((f) => join(sourceDir, 'tests', folder, f)));
for (const script of scripts) {
  test(relative(join(sourceDir, 'tests'), script), async () => {
    const { context, page } = await openPage(browser, url);
    try {
      const actual = await play(page, readFileSync(script, 'utf8'), dirname(script));
      sameOutput(assert, actual, readFileSync(script.replace(/\.ppp$/, '.out')));
    } finally {
      await context.close();
    }
  });
}
