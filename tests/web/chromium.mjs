// Debian's Chromium driven by playwright-core (installed here by npm ci), for
// the tests, the screenshots and the benchmark.
import { chromium } from 'playwright-core';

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
