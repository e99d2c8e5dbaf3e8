// Minifies the site's scripts (terser) and style sheets (clean-css) in place,
// at build time: node minify.mjs SITE_DIR FILE... The sources stay as written;
// only the copies the browser downloads are made small.
import { readFileSync, writeFileSync } from 'node:fs';
import { join } from 'node:path';
import { minify } from 'terser';
import CleanCSS from 'clean-css';

const [site, ...files] = process.argv.slice(2);
for (const name of files) {
  const path = join(site, name);
  const source = readFileSync(path, 'utf8');
  let out;
  if (name.endsWith('.js')) {
    out = (await minify(source, { compress: true, mangle: true })).code;
  } else if (name.endsWith('.css')) {
    const result = new CleanCSS({ level: 1 }).minify(source);
    if (result.errors.length) throw new Error(`${name}: ${result.errors.join('; ')}`);
    out = result.styles;
  } else {
    throw new Error(`${name}: neither a script nor a style sheet`);
  }
  writeFileSync(path, out);
}
