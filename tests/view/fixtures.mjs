// Small caches written byte by byte, so the tests depend on no converter:
// a moving grid whose left half never moves, a mesh whose topology changes,
// control-vertex (NURBS-variant) files, and one big frame for the size limit.
import { mkdirSync, writeFileSync } from 'node:fs';
import { join } from 'node:path';

function meshFile(points, polygons) {
  const connects = polygons.flat();
  const bytes = Buffer.alloc(16 + 4 * polygons.length + 8 * connects.length + 24 * points.length);
  let at = 0;
  const int = (v) => { bytes.writeInt32LE(v, at); at += 4; };
  const real = (v) => { bytes.writeDoubleLE(v, at); at += 8; };
  [polygons.length, points.length, connects.length, 0].forEach(int);
  polygons.forEach((polygon) => int(polygon.length));
  connects.forEach((id) => { int(id); int(-1); });
  points.flat().forEach(real);
  return bytes;
}

function nurbsFile(cvs) {
  const bytes = Buffer.alloc(28 + 24 * cvs.length);
  [1, cvs.length, 1, 1, 0, 0, 0].forEach((v, i) => bytes.writeInt32LE(v, 4 * i));
  cvs.flat().forEach((v, i) => bytes.writeDoubleLE(v, 28 + 8 * i));
  return bytes;
}

// n x n quads over [-1, 1] in x and z.
function grid(n, height) {
  const points = [];
  const polygons = [];
  for (let j = 0; j <= n; ++j) {
    for (let i = 0; i <= n; ++i) {
      const x = -1 + (2 * i) / n;
      const z = -1 + (2 * j) / n;
      points.push([x, height(x, z), z]);
    }
  }
  for (let j = 0; j < n; ++j) {
    for (let i = 0; i < n; ++i) {
      const a = j * (n + 1) + i;
      polygons.push([a, a + 1, a + n + 2, a + n + 1]);
    }
  }
  return { points, polygons };
}

// A ripple over the right half (x > 0) of a WAVE_QUADS x WAVE_QUADS grid;
// the left half stays flat.
export const WAVE_QUADS = 32;

export function waveHeight(frame) {
  return (x, z) => (x > 0 ? 0.35 * x * Math.sin(5 * Math.hypot(x - 0.5, z) - 0.6 * frame) : 0);
}

export function writeFixtures(root) {
  const write = (folder, name, bytes) => {
    mkdirSync(join(root, folder), { recursive: true });
    writeFileSync(join(root, folder, name), bytes);
  };
  for (let frame = 1; frame <= 12; ++frame) {
    const { points, polygons } = grid(WAVE_QUADS, waveHeight(frame));
    const bytes = meshFile(points, polygons);
    write('every', `wave.${frame}.mcf`, bytes);
    // Stored every 4th frame, and the last, as a stepped capture ends.
    if ([1, 5, 9, 12].includes(frame)) write('stepped', `wave.${frame}.mcf`, bytes);
  }
  // A second take of the wave whose right half sits 0.01 x frame higher,
  // with frame 6 lost.
  for (let frame = 1; frame <= 12; ++frame) {
    if (frame === 6) continue;
    const { points, polygons } = grid(WAVE_QUADS, waveHeight(frame));
    const lifted = points.map(([x, y, z]) => [x, x > 0 ? y + 0.01 * frame : y, z]);
    write('retake', `wave.${frame}.mcf`, meshFile(lifted, polygons));
  }
  // Frame 1 a 4 x 4 grid, frames 3 and 5 a finer 5 x 5 one: blending from
  // frame 1 toward 3 moves only the points both hold.
  for (const [frame, n] of [[1, 4], [3, 5], [5, 5]]) {
    const { points, polygons } = grid(n, (x, z) => 0.2 * frame * (x + z));
    write('topology', `morph.${frame}.mcf`, meshFile(points, polygons));
  }
  for (let frame = 1; frame <= 3; ++frame) {
    const cvs = [];
    for (let i = 0; i < 16; ++i) cvs.push([i % 4, frame * 0.25 * (i % 3), Math.floor(i / 4)]);
    write('nurbs', `surface.${frame}.mcf`, nurbsFile(cvs));
  }
  // 40,000 points a frame: about 0.64 MB of page each.
  const big = [];
  for (let i = 0; i < 40000; ++i) big.push([i % 200, Math.floor(i / 200), 0]);
  for (let frame = 1; frame <= 5; ++frame) write('big', `big.${frame}.mcf`, nurbsFile(big));
  writeFileSync(join(root, 'outside.mcf'), 'OUTSIDE-THE-FOLDER');
}

// The points of a cache file, read independently of the page's own reader.
export function readPoints(bytes) {
  const [p, v, f] = [0, 4, 8].map((at) => bytes.readInt32LE(at));
  const start = 16 + 4 * p + 8 * f;
  return Array.from({ length: 3 * v }, (_, i) => bytes.readDoubleLE(start + 8 * i));
}
