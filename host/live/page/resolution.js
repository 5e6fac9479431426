// The 3D view's resolution follows what the 3D view costs, so that a slow
// (software) renderer keeps the frame rate rather than the pixels. The
// page's other work in a frame (the panels, the map) is told apart and left
// out: a slow panel is no reason to blur the view.
const SLOW_MS = 18;
const FAST_MS = 15;
const ADJUST_EVERY_MS = 500;
const LOWEST_RATIO = 0.35;

export class ResolutionAdapter {
  constructor(highestRatio) {
    this.highestRatio = highestRatio;
    this.ratio = highestRatio;
    this.average = 16.7;
    this.lastFrame = null;
    this.lastOtherWork = 0;
    this.lastAdjust = 0;
  }

  // A frame begins at `now`; the previous one spent `otherWork` ms outside
  // the 3D view. Returns the pixel ratio to draw at.
  frame(now, otherWork) {
    if (this.lastFrame !== null) {
      const viewCost = Math.max(0, now - this.lastFrame - this.lastOtherWork);
      this.average += 0.1 * (viewCost - this.average);
    }
    this.lastFrame = now;
    this.lastOtherWork = otherWork;
    if (now - this.lastAdjust < ADJUST_EVERY_MS) return this.ratio;
    this.lastAdjust = now;
    const wanted = this.average > SLOW_MS ? this.ratio * 0.8 : this.average < FAST_MS ? this.ratio * 1.1 : this.ratio;
    this.ratio = Math.max(LOWEST_RATIO, Math.min(this.highestRatio, wanted));
    return this.ratio;
  }
}
