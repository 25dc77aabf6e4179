// Draws the page's app icons: the game's ball rolling at a pin on the backdrop's gradient, as PNG files.
// node make-icons.js OUTPUT_FOLDER SIZE...
"use strict";
const fs = require("fs");
const path = require("path");
const zlib = require("zlib");

// Colours of the menu's backdrop (top, bottom), the ball and the pin.
const top = [92, 158, 235];
const bottom = [28, 52, 112];
const ball = [230, 64, 80];
const pin = [250, 250, 246];
const stripe = [214, 40, 52];

function mix(a, b, t) {
  return a.map((value, i) => Math.round(value + (b[i] - value) * t));
}

// Coverage of a pixel by a shape given as a signed distance (negative inside), for smooth edges.
function cover(distance) {
  return Math.min(Math.max(0.5 - distance, 0), 1);
}

function draw(size) {
  const pixels = Buffer.alloc(size * size * 4);
  for (let y = 0; y < size; ++y) {
    for (let x = 0; x < size; ++x) {
      // Shape coordinates from 0 to 1, pixel centres.
      const u = (x + 0.5) / size;
      const v = (y + 0.5) / size;
      let colour = mix(top, bottom, v);
      // The pin: a body of two circles and a neck, with a red stripe.
      const px = 0.7;
      const pinDistance = Math.min(
        Math.hypot(u - px, v - 0.62) - 0.12,
        Math.hypot(u - px, v - 0.33) - 0.065,
        Math.max(Math.abs(u - px) - 0.04, Math.abs(v - 0.45) - 0.1)) * size;
      colour = mix(colour, pin, cover(pinDistance));
      const stripeDistance = Math.max(pinDistance / size, Math.abs(v - 0.43) - 0.02) * size;
      colour = mix(colour, stripe, cover(stripeDistance));
      // The ball, with a highlight.
      const ballDistance = (Math.hypot(u - 0.36, v - 0.6) - 0.22) * size;
      const shade = Math.min(Math.hypot(u - 0.3, v - 0.52) / 0.3, 1);
      colour = mix(colour, mix([255, 150, 160], ball, shade), cover(ballDistance));
      pixels.set([...colour, 255], (y * size + x) * 4);
    }
  }
  return pixels;
}

const crcTable = Array.from({ length: 256 }, (_, n) => {
  let c = n;
  for (let k = 0; k < 8; ++k) c = c & 1 ? 0xedb88320 ^ (c >>> 1) : c >>> 1;
  return c >>> 0;
});

function crc32(buffer) {
  let c = 0xffffffff;
  for (const byte of buffer) c = crcTable[(c ^ byte) & 0xff] ^ (c >>> 8);
  return (c ^ 0xffffffff) >>> 0;
}

function chunk(type, data) {
  const length = Buffer.alloc(4);
  length.writeUInt32BE(data.length);
  const body = Buffer.concat([Buffer.from(type, "ascii"), data]);
  const crc = Buffer.alloc(4);
  crc.writeUInt32BE(crc32(body));
  return Buffer.concat([length, body, crc]);
}

function png(size, pixels) {
  const header = Buffer.alloc(13);
  header.writeUInt32BE(size, 0);
  header.writeUInt32BE(size, 4);
  header.set([8, 6, 0, 0, 0], 8); // 8 bits, RGBA
  const rows = Buffer.alloc(size * (size * 4 + 1));
  for (let y = 0; y < size; ++y) {
    pixels.copy(rows, y * (size * 4 + 1) + 1, y * size * 4, (y + 1) * size * 4);
  }
  const signature = Buffer.from([137, 80, 78, 71, 13, 10, 26, 10]);
  return Buffer.concat([signature, chunk("IHDR", header), chunk("IDAT", zlib.deflateSync(rows)), chunk("IEND", Buffer.alloc(0))]);
}

const [folder, ...sizes] = process.argv.slice(2);
fs.mkdirSync(folder, { recursive: true });
for (const size of sizes.map(Number)) {
  fs.writeFileSync(path.join(folder, `icon-${size}.png`), png(size, draw(size)));
}
