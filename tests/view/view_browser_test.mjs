// mcf view in a real browser: Chromium (headless) loads the page from disk
// with the network blocked, or from `mcf view --serve` over the loopback, and
// the points it shows are compared with what `mcf sample` computes.
// Environment: MCF (the program), MCF_VIEW_NODE_MODULES (playwright-core),
// optional CHROMIUM (the browser; else chromium on PATH), optional
// MCF_VIEW_SCREENSHOT (where to keep a picture of the page).
import assert from 'node:assert/strict';
import { execFileSync, spawn, spawnSync } from 'node:child_process';
import { copyFileSync, mkdtempSync, readFileSync, rmSync, symlinkSync } from 'node:fs';
import http from 'node:http';
import { createRequire } from 'node:module';
import { tmpdir } from 'node:os';
import { delimiter, join, resolve } from 'node:path';
import { after, before, describe, test } from 'node:test';
import { WAVE_QUADS, readPoints, writeFixtures } from './fixtures.mjs';
import { chooseFrames } from '../../tools/view/src/sampling.js';

const mcf = process.env.MCF && resolve(process.env.MCF);
const modules = process.env.MCF_VIEW_NODE_MODULES && resolve(process.env.MCF_VIEW_NODE_MODULES);
assert.ok(mcf && modules, 'set MCF and MCF_VIEW_NODE_MODULES');
const { chromium } = createRequire(join(modules, 'noop.js'))('playwright-core');

function findChromium() {
  if (process.env.CHROMIUM) return process.env.CHROMIUM;
  for (const dir of (process.env.PATH || '').split(delimiter)) {
    for (const name of ['chromium', 'chromium-browser']) {
      const candidate = join(dir, name);
      if (spawnSync('test', ['-x', candidate]).status === 0) return candidate;
    }
  }
  throw new Error('no chromium on PATH: run cmake/install-deps.sh browser (./test.sh does)');
}

const root = mkdtempSync(join(tmpdir(), 'mcf-view-'));
writeFixtures(root);
let browser;

before(async () => {
  browser = await chromium.launch({
    executablePath: findChromium(),
    args: ['--disable-gpu', '--disable-quic', '--no-first-run', '--disable-background-networking',
      '--disable-component-update', '--disable-sync', '--use-angle=swiftshader', '--enable-unsafe-swiftshader'],
  });
});
after(async () => {
  await browser?.close();
  rmSync(root, { recursive: true, force: true });
});

function run(args) {
  const result = spawnSync(mcf, args, { encoding: 'utf8' });
  return { status: result.status, out: result.stdout, err: result.stderr };
}

// What `mcf sample` says the node shows for a frame: its stored frame and
// the output points (blended unless `stepped`, which reads the stored frame alone).
let samples = 0;
function sampled(prefix, frame, { min, max, step }, stepped) {
  const out = join(root, `sample-${++samples}.mcf`);
  const text = execFileSync(mcf, ['sample', prefix, '--frame', String(frame), '--min', String(min), '--max',
    String(max), '--step', String(step), '-o', out], { encoding: 'utf8', stdio: ['ignore', 'pipe', 'ignore'] });
  const sampleFrame = Number(/sample frame (-?\d+)/.exec(text)[1]);
  if (!stepped) return { sampleFrame, points: readPoints(readFileSync(out)) };
  execFileSync(mcf, ['sample', prefix, '--frame', String(sampleFrame), '--min', String(min), '--max', String(max),
    '--step', '1', '-o', out], { stdio: 'ignore' });
  return { sampleFrame, points: readPoints(readFileSync(out)) };
}

function assertClose(shown, expected, what) {
  assert.equal(shown.length, expected.length, `${what}: coordinate count`);
  // The page draws float32: as close as that allows, and no closer.
  const worst = shown.reduce((m, v, i) => Math.max(m, Math.abs(v - expected[i]) / (1 + Math.abs(expected[i]))), 0);
  assert.ok(worst < 1e-6, `${what}: off by ${worst}`);
}

// A page whose console errors and outside requests are recorded; only
// addresses `allowed` accepts are let through.
async function openPage(url, allowed) {
  const context = await browser.newContext({ viewport: { width: 960, height: 600 } });
  const problems = [];
  await context.route('**/*', (route) => {
    const address = route.request().url();
    if (allowed(address)) return route.continue();
    problems.push(`request to ${address}`);
    return route.abort();
  });
  const page = await context.newPage();
  page.on('console', (message) => { if (message.type() === 'error') problems.push(`console: ${message.text()}`); });
  page.on('pageerror', (error) => problems.push(`page error: ${error.message}`));
  await page.goto(url);
  await page.evaluate(() => window.mcfView.ready);
  return { page, problems, close: () => context.close() };
}

// Steps through `frames`, blended and stepped, comparing with mcf sample.
async function checkFrames(page, prefix, rule, frames) {
  for (const stepped of [false, true]) {
    await page.evaluate((value) => window.mcfView.setStepped(value), stepped);
    for (const frame of frames) {
      await page.evaluate((f) => window.mcfView.showFrame(f), frame);
      const expected = sampled(prefix, frame, rule, stepped);
      const state = await page.evaluate(() => window.mcfView.state());
      assert.equal(state.sample.sampleFrame, expected.sampleFrame, `frame ${frame}: stored frame`);
      assertClose(await page.evaluate(() => window.mcfView.positions()), expected.points,
        `frame ${frame}${stepped ? ' stepped' : ''}`);
    }
  }
  await page.evaluate(() => window.mcfView.setStepped(false));
}

const fromDisk = (address) => address.startsWith('file:');

// Each test has its own page and context: they run side by side.
// The page's copy of the node's rule against the table the library and the
// menu script are held to (tests/cases/frame_rules.tsv).
describe('the page\'s frame rule', () => {
  test('reads the stored frames and weights of every shared case', () => {
    const table = readFileSync(new URL('../cases/frame_rules.tsv', import.meta.url), 'utf8');
    let checked = 0;
    for (const line of table.split('\n')) {
      const fields = line.replace(/#.*/, '').trim().split(/\s+/);
      if (fields[0] !== 'sample') continue;
      assert.equal(fields.length, 8, line);
      const [frame, min, max, step, sample] = fields.slice(1, 6).map(Number);
      const got = chooseFrames(frame, min, max, step);
      assert.equal(got.sampleFrame, sample, line);
      assert.equal(got.useNext, fields[6] !== '-', line);
      if (got.useNext) {
        assert.equal(got.nextFrame, Number(fields[6]), line);
        assert.equal(got.weight, Number(fields[7]), line);
      }
      ++checked;
    }
    assert.ok(checked > 0, 'no sample cases in the table');
  });
});

describe('a page written to a file', { concurrency: true }, () => {
  // Frames include in-betweens, the range's end (where the next sample is cut
  // back) and frames outside the range (clamped, the weight still cycling).
  const cases = [
    { name: 'every frame stored', prefix: 'every/wave', range: '1-12', rule: { min: 1, max: 12, step: 1 }, frames: [1, 6, 12, 15] },
    { name: 'every 4th frame stored, range and step found on disk', prefix: 'stepped/wave',
      rule: { min: 1, max: 12, step: 4 }, frames: [1, 2, 7, 11, 12, 14, 0, -2] },
    { name: 'thinned with --every 3', prefix: 'every/wave', range: '1-12', extra: ['--every', '3'],
      rule: { min: 1, max: 12, step: 3 }, frames: [2, 5, 11] },
    { name: 'topology changes between stored frames', prefix: 'topology/morph', range: '1-5',
      rule: { min: 1, max: 5, step: 2 }, frames: [1, 2, 3, 4, 5] },
    { name: 'control vertices only', prefix: 'nurbs/surface', range: '1-3', extra: ['--step', '2'],
      rule: { min: 1, max: 3, step: 2 }, frames: [1, 2, 3] },
  ];
  cases.forEach((c, index) => {
    test(c.name, async () => {
      const html = join(root, `case-${index}.html`);
      const range = c.range ? ['--frames', c.range] : [];
      const made = run(['view', join(root, c.prefix), ...range, ...(c.extra || []), '-o', html]);
      assert.equal(made.status, 0, made.err);
      const { page, problems, close } = await openPage(`file://${html}`, fromDisk);
      await checkFrames(page, join(root, c.prefix), c.rule, c.frames);
      assert.deepEqual(problems, []);
      await close();
    });
  });

  test('shows point counts, topology changes and control vertices', async () => {
    const cases = [
      { prefix: 'topology/morph', range: '1-5', frame: 3, texts: { '#mesh-info': /36 points · 25 polygons · topology changes here \(from frame 1\)/, '#sequence-info': /topology changes at frame 3/ } },
      { prefix: 'topology/morph', range: '1-5', frame: 2, texts: { '#mesh-info': /^25 points · 16 polygons$/, '#note': /frame 3 has 36 points, 1 has 25: only the points both hold blend/ } },
      { prefix: 'nurbs/surface', range: '1-3', frame: 2, texts: { '#mesh-info': /^16 control vertices$/, '#sequence-info': /control vertices only/ } },
    ];
    for (const c of cases) {
      const html = join(root, `info-${c.frame}-${c.prefix.replace('/', '-')}.html`);
      assert.equal(run(['view', join(root, c.prefix), '--frames', c.range, '-o', html]).status, 0);
      const { page, problems, close } = await openPage(`file://${html}#frame=${c.frame}`, fromDisk);
      for (const [selector, pattern] of Object.entries(c.texts)) assert.match(await page.textContent(selector), pattern);
      assert.deepEqual(problems, []);
      await close();
    }
  });

  test('--compare colours each point by its distance to the other take', async () => {
    const html = join(root, 'compare.html');
    const made = run(['view', join(root, 'every/wave'), '--compare', join(root, 'retake/wave'), '-o', html]);
    assert.equal(made.status, 0, made.err);
    // The legend's top is the largest distance mcf diff finds.
    const diff = JSON.parse(run(['diff', '--json', join(root, 'every/wave'), join(root, 'retake/wave')]).out);
    const { page, problems, close } = await openPage(`file://${html}#frame=12`, fromDisk);
    assert.equal(Number(await page.textContent('#legend-max')), Number(diff.peakDistance.toPrecision(4)));
    assert.match(await page.textContent('#legend-name'), /distance to wave/);
    assert.ok(await page.isVisible('#legend'), 'the legend is shown');
    const side = WAVE_QUADS + 1;
    const colourAt = (colours, i) => colours.slice(3 * i, 3 * i + 3);
    for (const frame of [12, 4, 6]) {
      await page.evaluate((f) => window.mcfView.showFrame(f), frame);
      const colours = await page.evaluate(() => window.mcfView.colours());
      assert.equal(colours.length, 3 * side * side, `frame ${frame}: a colour per point`);
      const [lr, lg, lb] = colourAt(colours, 0);  // x = -1: never moves
      const [rr, rg, rb] = colourAt(colours, side - 1);  // x = 1: lifted 0.01 x frame
      if (frame === 6) {
        // The other take lost this frame: nothing to compare, all grey.
        assert.ok(colours.every((c) => Math.abs(c - colours[0]) < 1e-6), 'frame 6: one grey');
        assert.match(await page.textContent('#note'), /retake\/wave\.6\.mcf: cannot open: .*: nothing to compare, grey/);
      } else {
        assert.ok(lb > lr && lb > lg, `frame ${frame}: an unmoved point is blue (${[lr, lg, lb]})`);
        if (frame === 12) assert.ok(rr > rb && rr > rg, `frame 12: the furthest point is red (${[rr, rg, rb]})`);
        else assert.notDeepEqual([rr, rg, rb], [lr, lg, lb], `frame ${frame}: a moved point is coloured apart`);
      }
    }
    assert.deepEqual(problems, []);
    await close();
    const served = run(['view', join(root, 'every/wave'), '--compare', join(root, 'retake/wave'), '--serve']);
    assert.equal(served.status, 2);
    assert.match(served.err, /--compare makes a page file/);
  });

  test('the address names the frame: opens paused there and follows the slider', async () => {
    const html = join(root, 'address.html');
    assert.equal(run(['view', join(root, 'stepped/wave'), '--frames', '1-12', '-o', html]).status, 0);
    const { page, problems, close } = await openPage(`file://${html}#frame=7`, fromDisk);
    let state = await page.evaluate(() => window.mcfView.state());
    assert.deepEqual([state.frame, state.shownFrame, state.playing], [7, 7, false]);
    assert.equal(await page.inputValue('#frame-number'), '7');
    await page.locator('#frame-slider').fill('10');
    await page.waitForFunction(() => window.mcfView.state().shownFrame === 10);
    state = await page.evaluate(() => window.mcfView.state());
    assert.equal(state.address, '#frame=10');
    assert.match(await page.textContent('#frame-info'), /frame 10: stored 9 → 12, weight 0.25/);
    if (process.env.MCF_VIEW_SCREENSHOT) {
      await page.evaluate(() => window.mcfView.setShaded(true));
      await page.screenshot({ path: process.env.MCF_VIEW_SCREENSHOT });
    }
    await page.evaluate(() => { window.location.hash = '#frame=3'; });
    await page.waitForFunction(() => window.mcfView.state().shownFrame === 3);
    assert.deepEqual(problems, []);
    await close();
  });

  test('plays from the start, pauses, and stops at the end without loop', async () => {
    const html = join(root, 'play.html');
    assert.equal(run(['view', join(root, 'stepped/wave'), '-o', html]).status, 0);
    const { page, problems, close } = await openPage(`file://${html}`, fromDisk);
    // No frame in the address: it plays, and the address follows.
    await page.waitForFunction(() => window.mcfView.state().shownFrame > 2);
    assert.equal((await page.evaluate(() => window.mcfView.state())).playing, true);
    await page.click('#play');
    const paused = await page.evaluate(() => window.mcfView.state());
    assert.equal(paused.playing, false);
    assert.equal(paused.address, `#frame=${paused.frame}`);
    await page.uncheck('#loop');
    await page.selectOption('#speed', '4');
    await page.click('#play');
    await page.waitForFunction(() => !window.mcfView.state().playing);
    const end = await page.evaluate(() => window.mcfView.state());
    assert.deepEqual([end.frame, end.shownFrame], [12, 12]);
    assert.deepEqual(problems, []);
    await close();
  });

  test('two frames look different where the mesh moved, and the same where it did not', async () => {
    const html = join(root, 'pictures.html');
    assert.equal(run(['view', join(root, 'every/wave'), '--frames', '1-12', '-o', html]).status, 0);
    const { page, problems, close } = await openPage(`file://${html}#frame=1`, fromDisk);
    const shots = [];
    const screen = [];
    for (const frame of [1, 6]) {
      await page.evaluate((f) => window.mcfView.showFrame(f), frame);
      await page.evaluate(() => window.mcfView.setShaded(true));
      screen.push(await page.evaluate(() => window.mcfView.screenPoints()));
      shots.push(await page.screenshot());
    }
    // The grid's points row by row, x = -1 + 2i/n; the left half never moves.
    const xOf = (k) => -1 + (2 * (k % (WAVE_QUADS + 1))) / WAVE_QUADS;
    const moving = screen.flatMap((points) => points.filter((_, k) => xOf(k) >= 0.5));
    const xs = moving.map((p) => p[0]);
    const ys = moving.map((p) => p[1]);
    const box = [Math.min(...xs), Math.min(...ys), Math.max(...xs), Math.max(...ys)].map(Math.round);
    // Around each point that stays, a small patch (a box around the still
    // half would take in parts of the moving half too).
    const patches = screen[0].filter((_, k) => xOf(k) <= -0.5)
      .map(([x, y]) => [Math.round(x) - 2, Math.round(y) - 2, Math.round(x) + 2, Math.round(y) + 2]);
    const counts = await page.evaluate(async ({ images, regions }) => {
      const pixels = await Promise.all(images.map(async (b64) => {
        const bitmap = await createImageBitmap(await (await fetch(`data:image/png;base64,${b64}`)).blob());
        const canvas = new OffscreenCanvas(bitmap.width, bitmap.height);
        const context = canvas.getContext('2d');
        context.drawImage(bitmap, 0, 0);
        return context.getImageData(0, 0, bitmap.width, bitmap.height);
      }));
      return regions.map((boxes) => {
        let differ = 0;
        let area = 0;
        for (const [x0, y0, x1, y1] of boxes) {
          for (let y = y0; y <= y1; ++y) {
            for (let x = x0; x <= x1; ++x) {
              const i = 4 * (y * pixels[0].width + x);
              if ([0, 1, 2].some((c) => Math.abs(pixels[0].data[i + c] - pixels[1].data[i + c]) > 8)) ++differ;
              ++area;
            }
          }
        }
        return { differ, area };
      });
    }, { images: shots.map((shot) => shot.toString('base64')), regions: [[box], patches] });
    assert.ok(counts[0].differ > 0.05 * counts[0].area, `moved part: ${JSON.stringify(counts[0])}`);
    assert.ok(counts[1].differ < 0.01 * counts[1].area, `still part: ${JSON.stringify(counts[1])}`);
    assert.deepEqual(problems, []);
    await close();
  });
});

describe('the size limit', () => {
  test('refuses a page past --max-size, and says what thinning keeps', () => {
    const prefix = join(root, 'big/big');
    const html = join(root, 'big.html');
    const refused = run(['view', prefix, '--frames', '1-5', '--max-size', '2', '-o', html]);
    assert.equal(refused.status, 1);
    assert.match(refused.err, /the page would hold about [\d.]+ MB for 5 frames, more than 2.0 MB: thin it with --max-frames \d/);
    const thinned = run(['view', prefix, '--frames', '1-5', '--max-size', '2', '--max-frames', '2', '-o', html]);
    assert.equal(thinned.status, 0, thinned.err);
    assert.match(thinned.out, /wrote .*big\.html: 2 stored frames, 1 to 5, frame step 4 \(kept every 4th of the 5 frames on disk\)/);
  });
});

function get(port, path, host = `127.0.0.1:${port}`) {
  return new Promise((resolve, reject) => {
    const request = http.request({ host: '127.0.0.1', port, path, headers: { host } }, (response) => {
      const chunks = [];
      response.on('data', (chunk) => chunks.push(chunk));
      response.on('end', () => resolve({ status: response.statusCode, body: Buffer.concat(chunks) }));
    });
    request.on('error', reject);
    request.end();
  });
}

describe('a page served from the loopback', () => {
  let server;
  let port;
  let output = '';
  const prefix = join(root, 'stepped/wave');

  before(async () => {
    symlinkSync(join(root, 'outside.mcf'), join(root, 'stepped', 'link.mcf'));
    copyFileSync(join(root, 'every/wave.2.mcf'), join(root, 'stepped', 'inside.mcf'));
    server = spawn(mcf, ['view', prefix, '--frames', '1-12', '--serve', '--port', '0'], { stdio: ['ignore', 'pipe', 'pipe'] });
    server.stdout.setEncoding('utf8');
    port = await new Promise((resolve, reject) => {
      server.on('exit', (code) => reject(new Error(`mcf view --serve ended (${code})`)));
      server.stdout.on('data', (text) => {
        output += text;
        const match = /http:\/\/127\.0\.0\.1:(\d+)\//.exec(output);
        if (match) resolve(Number(match[1]));
      });
    });
  });
  after(() => { if (server.exitCode === null) server.kill('SIGKILL'); });

  test('plays the frames it reads from disk as the node shows them', async () => {
    const origin = `http://127.0.0.1:${port}/`;
    const { page, problems, close } = await openPage(`${origin}#frame=11`, (address) => address.startsWith(origin));
    const state = await page.evaluate(() => window.mcfView.state());
    assert.deepEqual([state.shownFrame, state.playing, state.address], [11, false, '#frame=11']);
    await checkFrames(page, prefix, { min: 1, max: 12, step: 4 }, [11, 12, 3, 5]);
    assert.deepEqual(problems, []);
    await close();
  });

  test('serves the frame files the page reads and nothing else', async () => {
    const cases = [
      ['/files/wave.5.mcf', 200],
      ['/files/inside.mcf', 404],
      ['/files/../outside.mcf', 403],
      ['/files/%2e%2e/outside.mcf', 403],
      ['/files/%2E%2E%2Foutside.mcf', 403],
      ['/files/link.mcf', 404],
      ['/files//etc/passwd', 403],
      ['/files/%2Fetc%2Fpasswd', 403],
      ['/files/wave.5.mcf%00', 400],
      ['/files/missing.mcf', 404],
      ['/../outside.mcf', 404],
    ];
    for (const [path, status] of cases) {
      const response = await get(port, path);
      assert.equal(response.status, status, path);
      assert.ok(!response.body.includes('OUTSIDE-THE-FOLDER'), path);
    }
    const served = await get(port, '/files/wave.5.mcf');
    assert.deepEqual(served.body, readFileSync(`${prefix}.5.mcf`));
    assert.equal((await get(port, '/', 'attacker.example:80')).status, 403);
  });

  test('stops on Ctrl-C', async () => {
    const code = await new Promise((resolve) => {
      server.removeAllListeners('exit');
      server.on('exit', resolve);
      server.kill('SIGINT');
    });
    assert.equal(code, 0);
    assert.match(output, /stopped/);
  });
});
