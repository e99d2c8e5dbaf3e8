// Minifies the site's scripts (terser) and style sheets (clean-css) in place,
// at build time: node minify.mjs SITE_DIR FILE... The sources stay as written;
// only the copies the browser downloads are made small. In a page, its inline
// style and scripts are minified and its comments left out (the rest of it is
// written by the form); the manifest is written without blanks, the icon
// without comments and blanks between its elements (it holds no text).
import { readFileSync, writeFileSync } from 'node:fs';
import { join } from 'node:path';
import { minify } from 'terser';
import CleanCSS from 'clean-css';

const script = async (source) => (await minify(source, { compress: true, mangle: true })).code;
const style = (name, source) => {
  const result = new CleanCSS({ level: 1 }).minify(source);
  if (result.errors.length) throw new Error(`${name}: ${result.errors.join('; ')}`);
  return result.styles;
};
// Each inline <style> and <script> (without a src) of a page, minified; its
// comments left out.
async function page(name, source) {
  const parts = source.split(/(<style[^>]*>[\s\S]*?<\/style>|<script>[\s\S]*?<\/script>)/);
  for (let i = 0; i < parts.length; i += 2) parts[i] = parts[i].replace(/<!--[\s\S]*?-->/g, '');
  for (let i = 1; i < parts.length; i += 2) {
    if (parts[i].startsWith('<style')) {
      const open = parts[i].indexOf('>') + 1;
      parts[i] = `${parts[i].slice(0, open)}${style(name, parts[i].slice(open, -8))}</style>`;
    } else {
      parts[i] = `<script>${await script(parts[i].slice(8, -9))}</script>`;
    }
  }
  return parts.join('');
}

const [site, ...files] = process.argv.slice(2);
for (const name of files) {
  const path = join(site, name);
  const source = readFileSync(path, 'utf8');
  let out;
  if (name.endsWith('.js')) {
    out = await script(source);
  } else if (name.endsWith('.css')) {
    out = style(name, source);
  } else if (name.endsWith('.html')) {
    out = await page(name, source);
  } else if (name.endsWith('.webmanifest')) {
    out = JSON.stringify(JSON.parse(source));
  } else if (name.endsWith('.svg')) {
    out = source.replace(/<!--[\s\S]*?-->/g, '').replace(/>\s+</g, '><').trim();
  } else {
    throw new Error(`${name}: neither a script, a style sheet nor a page`);
  }
  writeFileSync(path, out);
}
