// Every scenario file played on the page in Chromium with real key and mouse
// events: the output is the replay tool's, byte for byte.
import { test, before, after } from 'node:test';
import assert from 'node:assert/strict';
import { readdirSync, readFileSync } from 'node:fs';
import { join } from 'node:path';
import { launch, openPage, serveSite, sourceDir } from './harness.mjs';
import { play } from './replay.mjs';

const dir = join(sourceDir, 'tests', 'scenarios');
let browser, server, url;
before(async () => {
  browser = await launch();
  ({ server, url } = await serveSite());
});
after(async () => {
  await browser?.close();
  server?.close();
});

for (const file of readdirSync(dir).filter((f) => f.endsWith('.ppp')).sort()) {
  test(file, async () => {
    const { context, page } = await openPage(browser, url);
    try {
      const actual = await play(page, readFileSync(join(dir, file), 'utf8'));
      assert.equal(actual, readFileSync(join(dir, file.replace(/\.ppp$/, '.out')), 'utf8'));
    } finally {
      await context.close();
    }
  });
}
