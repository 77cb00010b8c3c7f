// The playback node's rule, as the node computes it: which stored frames a
// requested frame reads, and how their points blend. Frames are int32 and
// JavaScript numbers hold every sum and difference of two of them exactly;
// `%` truncates toward zero as the node's remainder does.

export function chooseFrames(frame, minFrame, maxFrame, frameStep) {
  let s = frame;
  if (s < minFrame) s = minFrame;
  if (s > maxFrame) s = maxFrame;  // after the lower clamp: maxFrame wins
  if (frameStep <= 1) return { sampleFrame: s, useNext: false, nextFrame: s, weight: 0 };
  s -= (s - minFrame) % frameStep;
  let next = s + frameStep;
  if (next > maxFrame) next = maxFrame;
  // The weight comes from the requested frame before clamping, and always
  // divides by the step, even where the next sample was cut back. A
  // remainder of -0 (a frame on the grid below minFrame) is the node's
  // integer 0, so the weight is +0 as the node's.
  const weight = ((frame - minFrame) % frameStep || 0) / frameStep;
  return { sampleFrame: s, useNext: true, nextFrame: next, weight };
}

// out[i] = p + weight * (n - p) per coordinate, difference first, then the
// scaling, then the addition, each rounded to double as the node rounds it.
// Only the points both samples hold are blended; the rest stay as they are.
export function blendPoints(out, points, nextPoints, weight) {
  out.set(points);
  const n = Math.min(points.length, nextPoints.length);
  for (let i = 0; i < n; ++i) {
    const d = nextPoints[i] - points[i];
    out[i] = points[i] + weight * d;
  }
  return out;
}
