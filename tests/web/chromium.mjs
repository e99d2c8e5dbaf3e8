// Debian's Chromium driven by playwright-core (installed here by npm ci), for
// the tests, the screenshots and the benchmark.
import { chromium } from 'playwright-core';
import { serve } from '../../web/serve.mjs';

// Chromium as root in a sandbox, with no call to the network of its own.
export const chromiumArgs = [
  '--no-sandbox', '--disable-gpu', '--disable-quic', '--no-first-run', '--disable-background-networking',
  '--disable-component-update', '--disable-sync', '--disable-dev-shm-usage',
];

// A browser with a new empty profile (playwright-core makes one per launch).
export function launch() {
  return chromium.launch({
    executablePath: process.env.PPP_CHROMIUM || '/usr/bin/chromium',
    headless: true,
    args: chromiumArgs,
  });
}

// Chromium and the site of `dir` served on 127.0.0.1, for the tests of a file
// or a screenshot script: `browser`, the site's `url`, and `stop`, which ends both.
export async function startWithSite(dir) {
  const { server, url } = await serve(dir, 0);
  try {
    const browser = await launch();
    const stop = async () => {
      try {
        await browser.close();
      } finally {
        server.close();
      }
    };
    return { browser, url, stop };
  } catch (e) {
    server.close();
    throw e;
  }
}
