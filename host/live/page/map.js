// The map inset, north up, drawn as the replay page draws its map:
// runways, the threshold, the pattern and aim points, every object's track
// and where each object is now.
const TOW_COLOUR = "#2a5bd7";
const TRACK_POINTS = 4000;
const SAMPLE_FEET = 60;

// The inset's width at first; it grows to hold the tracks.
const FIRST_SPAN_FEET = 16000;

export class MapInset {
  constructor(canvas, world) {
    this.canvas = canvas;
    this.context = canvas.getContext("2d");
    this.world = world;
    this.tracks = new Map();
    this.span = FIRST_SPAN_FEET;
  }

  // The flight started again: the tracks so far are forgotten.
  startAgain() {
    this.tracks.clear();
    this.span = FIRST_SPAN_FEET;
  }

  point(at) {
    const scale = this.canvas.width / this.span;
    return [this.canvas.width / 2 + at[0] * scale, this.canvas.height / 2 - at[1] * scale];
  }

  remember(id, colour, at) {
    let track = this.tracks.get(id);
    if (!track) { track = { colour, points: [] }; this.tracks.set(id, track); }
    const last = track.points[track.points.length - 1];
    if (!last || Math.hypot(at[0] - last[0], at[1] - last[1]) > SAMPLE_FEET) {
      track.points.push(at);
      if (track.points.length > TRACK_POINTS) track.points.shift();
      this.span = Math.max(this.span, 2.2 * Math.max(Math.abs(at[0]), Math.abs(at[1])));
    }
  }

  update(state) {
    this.remember(state.tow.id, TOW_COLOUR, state.tow.at);
    for (const glider of state.gliders) this.remember(glider.id, glider.colour, glider.at);
    const c = this.context;
    c.clearRect(0, 0, this.canvas.width, this.canvas.height);
    c.lineCap = "round";
    for (const runway of this.world.runways) {
      const [a, b] = runway.ends.map((end) => this.point(end.threshold));
      c.strokeStyle = runway.kind === 1 ? "#8fb56f" : "#555";
      c.lineWidth = 4;
      c.beginPath(); c.moveTo(...a); c.lineTo(...b); c.stroke();
    }
    if (state.circuit) {
      this.mark(state.circuit.threshold, "#000", "T");
      this.mark(state.circuit.aim, "#c00", "A");
      this.mark(state.circuit.pattern_left, "#777", "P");
      this.mark(state.circuit.pattern_right, "#777", "P");
    }
    c.lineWidth = 1.5;
    for (const track of this.tracks.values()) {
      c.strokeStyle = track.colour;
      c.beginPath();
      track.points.forEach((p, i) => (i === 0 ? c.moveTo(...this.point(p)) : c.lineTo(...this.point(p))));
      c.stroke();
    }
    for (const object of [state.tow, ...state.gliders]) {
      const [x, y] = this.point(object.at);
      c.fillStyle = object.colour || TOW_COLOUR;
      c.beginPath(); c.arc(x, y, 4, 0, 2 * Math.PI); c.fill();
      c.strokeStyle = "#000"; c.lineWidth = 1; c.stroke();
    }
    c.fillStyle = "#000";
    c.font = "11px sans-serif";
    c.fillText("N ↑", 6, 14);
    c.fillText(`${(this.span / 6076).toFixed(1)} nm across`, 6, this.canvas.height - 6);
  }

  mark(at, colour, text) {
    const [x, y] = this.point(at);
    const c = this.context;
    c.strokeStyle = colour; c.lineWidth = 1.5;
    c.beginPath(); c.moveTo(x - 4, y - 4); c.lineTo(x + 4, y + 4); c.moveTo(x + 4, y - 4); c.lineTo(x - 4, y + 4); c.stroke();
    c.fillStyle = colour; c.font = "10px sans-serif"; c.fillText(text, x + 5, y - 5);
  }
}
