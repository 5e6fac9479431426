// The map inset, north up, drawn as the replay page draws its map:
// runways, the threshold, the pattern and aim points, every object's track
// and where each object is now.
const TOW_COLOUR = "#2a5bd7";
// A track holds at most this many points; at the limit every other point
// goes, so that a long session keeps its whole track, thinned.
const TRACK_POINTS = 4000;
const SAMPLE_FEET = 60;

// The inset's width at first; it grows in steps to hold the tracks.
const FIRST_SPAN_FEET = 16000;
const SPAN_GROWTH = 1.5;
const SPAN_MARGIN = 2.2;

// The tracks are drawn once, into a canvas of their own, and only the
// segments added since are drawn at each update; everything is drawn again
// only when the scale changes or a track is thinned.
export class MapInset {
  constructor(canvas, world) {
    this.canvas = canvas;
    this.context = canvas.getContext("2d");
    this.trackCanvas = document.createElement("canvas");
    this.trackCanvas.width = canvas.width;
    this.trackCanvas.height = canvas.height;
    this.trackContext = this.trackCanvas.getContext("2d");
    this.world = world;
    this.fullDraws = 0;
    this.startAgain();
  }

  // The flight started again: the tracks so far are forgotten.
  startAgain() {
    this.tracks = new Map();
    this.span = FIRST_SPAN_FEET;
    this.drawAllTracks = true;
  }

  // What the benchmark and the browser test read.
  pointCount() { return [...this.tracks.values()].reduce((sum, track) => sum + track.points.length, 0); }

  point(at) {
    const scale = this.canvas.width / this.span;
    return [this.canvas.width / 2 + at[0] * scale, this.canvas.height / 2 - at[1] * scale];
  }

  remember(id, colour, at) {
    let track = this.tracks.get(id);
    if (!track) { track = { colour, points: [], drawn: 0 }; this.tracks.set(id, track); }
    const last = track.points[track.points.length - 1];
    if (last && Math.hypot(at[0] - last[0], at[1] - last[1]) <= SAMPLE_FEET) return;
    track.points.push(at);
    if (track.points.length > TRACK_POINTS) {
      track.points = track.points.filter((_, i) => i % 2 === 0 || i === track.points.length - 1);
      this.drawAllTracks = true;
    }
    const needed = SPAN_MARGIN * Math.max(Math.abs(at[0]), Math.abs(at[1]));
    if (needed > this.span) {
      this.span = Math.max(needed, this.span * SPAN_GROWTH);
      this.drawAllTracks = true;
    }
  }

  drawTracks() {
    const c = this.trackContext;
    if (this.drawAllTracks) {
      c.clearRect(0, 0, this.trackCanvas.width, this.trackCanvas.height);
      for (const track of this.tracks.values()) track.drawn = 0;
      this.drawAllTracks = false;
      this.fullDraws++;
    }
    c.lineCap = "round";
    c.lineJoin = "round";
    c.lineWidth = 1.5;
    for (const track of this.tracks.values()) {
      const from = Math.max(0, track.drawn - 1);
      if (track.points.length - from < 2) continue;
      c.strokeStyle = track.colour;
      c.beginPath();
      c.moveTo(...this.point(track.points[from]));
      for (let i = from + 1; i < track.points.length; i++) c.lineTo(...this.point(track.points[i]));
      c.stroke();
      track.drawn = track.points.length;
    }
  }

  update(state) {
    this.remember(state.tow.id, TOW_COLOUR, state.tow.at);
    for (const glider of state.gliders) this.remember(glider.id, glider.colour, glider.at);
    this.drawTracks();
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
    c.drawImage(this.trackCanvas, 0, 0);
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
