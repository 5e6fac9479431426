// The tow aircraft's touchdowns, told by the page itself (not the plug-in):
// the vertical speed and the airspeed of the last state in the air.
const FIRM_FPM = 600;

export class TouchdownWatch {
  constructor() { this.lastAirborne = null; }

  // The flight started again or the page connected afresh: nothing flown yet.
  forget() { this.lastAirborne = null; }

  // The message for a touchdown in this state, or null.
  see(tow) {
    if (!tow.on_ground) { this.lastAirborne = tow; return null; }
    const before = this.lastAirborne;
    this.lastAirborne = null;
    if (!before) return null;
    const sink = Math.max(0, -before.vertical_speed_fpm);
    return `Touchdown at ${sink.toFixed(0)} ft/min, ${before.airspeed_kt.toFixed(0)} kt` + (sink > FIRM_FPM ? ": a firm one" : "");
  }
}
