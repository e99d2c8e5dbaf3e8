// Writes scripts into the page at build time, as text the page runs once its
// first frame is painted: the page then fetches no script and waits for no
// download or background compilation before the form answers.
//   node inline.mjs SITE_DIR FILE...
// Each FILE goes where the page has <script type="text/x-ppp" data-file="FILE">
// and leaves the site.
import { readFileSync, rmSync, writeFileSync } from 'node:fs';
import { join } from 'node:path';

const [site, ...files] = process.argv.slice(2);
const page = join(site, 'index.html');
let html = readFileSync(page, 'utf8');
for (const name of files) {
  const code = readFileSync(join(site, name), 'utf8');
  // Text the HTML parser would end the element at or read as a comment.
  if (/<\/script|<!--/i.test(code)) throw new Error(`${name} cannot be written into a script element`);
  const place = `<script type="text/x-ppp" data-file="${name}"></script>`;
  if (!html.includes(place)) throw new Error(`index.html has no place for ${name}`);
  html = html.replace(place, () => `<script type="text/x-ppp" data-file="${name}">${code}</script>`);
  rmSync(join(site, name));
}
writeFileSync(page, html);
