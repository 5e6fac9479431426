// The attitude indicator: the horizon behind a fixed aircraft symbol, sky
// above and ground below, moved by the pitch (a ladder every 10°) and
// turned by the bank (marks at 10, 20, 30 and 60°).
const SKY = "#3f8fd8";
const GROUND = "#8a5a2b";
const PIXELS_PER_DEGREE = 2.5;

export class AttitudeIndicator {
  constructor(canvas) {
    this.canvas = canvas;
    this.context = canvas.getContext("2d");
  }

  // `pitch` positive nose-down and `bank` positive left wing down, in
  // degrees, as the state gives them.
  draw(pitch, bank) {
    const c = this.context;
    const { width, height } = this.canvas;
    const noseUp = -pitch;
    c.save();
    c.clearRect(0, 0, width, height);
    c.beginPath();
    c.arc(width / 2, height / 2, width / 2 - 1, 0, 2 * Math.PI);
    c.clip();
    c.translate(width / 2, height / 2);
    // A left bank turns the horizon clockwise as the pilot sees it.
    c.rotate(bank * Math.PI / 180);
    const horizon = noseUp * PIXELS_PER_DEGREE;
    c.fillStyle = SKY;
    c.fillRect(-width, -2 * height, 2 * width, 2 * height + horizon);
    c.fillStyle = GROUND;
    c.fillRect(-width, horizon, 2 * width, 2 * height);
    c.strokeStyle = "#fff";
    c.fillStyle = "#fff";
    c.lineWidth = 1;
    c.font = "9px sans-serif";
    c.beginPath();
    c.moveTo(-width, horizon); c.lineTo(width, horizon);
    for (let degrees = -30; degrees <= 30; degrees += 10) {
      if (degrees === 0) continue;
      const y = horizon - degrees * PIXELS_PER_DEGREE;
      c.moveTo(-14, y); c.lineTo(14, y);
      c.fillText(String(Math.abs(degrees)), 17, y + 3);
    }
    c.stroke();
    c.restore();
    this.drawBankScale(c, width, height, bank);
    this.drawAircraft(c, width, height);
  }

  drawBankScale(c, width, height, bank) {
    const radius = width / 2 - 4;
    c.save();
    c.translate(width / 2, height / 2);
    c.strokeStyle = "#fff";
    c.lineWidth = 1.5;
    c.beginPath();
    for (const mark of [-60, -30, -20, -10, 0, 10, 20, 30, 60]) {
      const angle = (mark - 90) * Math.PI / 180;
      const inner = mark % 30 === 0 ? radius - 9 : radius - 5;
      c.moveTo(Math.cos(angle) * inner, Math.sin(angle) * inner);
      c.lineTo(Math.cos(angle) * radius, Math.sin(angle) * radius);
    }
    c.stroke();
    // The pointer turns with the horizon.
    c.rotate(bank * Math.PI / 180);
    c.fillStyle = "#ffd23f";
    c.beginPath();
    c.moveTo(0, -radius + 10); c.lineTo(-5, -radius + 18); c.lineTo(5, -radius + 18);
    c.fill();
    c.restore();
  }

  drawAircraft(c, width, height) {
    c.strokeStyle = "#ffd23f";
    c.lineWidth = 3;
    c.beginPath();
    c.moveTo(width / 2 - 30, height / 2); c.lineTo(width / 2 - 10, height / 2); c.lineTo(width / 2, height / 2 + 6);
    c.lineTo(width / 2 + 10, height / 2); c.lineTo(width / 2 + 30, height / 2);
    c.stroke();
    c.fillStyle = "#ffd23f";
    c.fillRect(width / 2 - 2, height / 2 - 2, 4, 4);
  }
}
