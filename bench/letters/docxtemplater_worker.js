// The docxtemplater side of the letter benchmark, kept running so that node's start-up and
// module loading stay out of the figures. Each "merge" line on standard input makes one letter
// (read the template and the row, render, write the letter whole) and answers "ms <time>",
// measured here with the high-resolution clock. "quit" ends it.
//
//   node docxtemplater_worker.js TEMPLATE ROW.json OUTPUT.docx
"use strict";
const fs = require("fs");
const readline = require("readline");
const PizZip = require("pizzip");
const Docxtemplater = require("docxtemplater");

const [template, rowFile, output] = process.argv.slice(2);
if (!template || !rowFile || !output) {
  process.stderr.write("usage: node docxtemplater_worker.js TEMPLATE ROW.json OUTPUT.docx\n");
  process.exit(2);
}

function mergeOnce() {
  const start = process.hrtime.bigint();
  const row = JSON.parse(fs.readFileSync(rowFile, "utf8"));
  const zip = new PizZip(fs.readFileSync(template));
  const doc = new Docxtemplater(zip, { paragraphLoop: true, linebreaks: true });
  doc.render(row);
  const bytes = doc.getZip().generate({ type: "nodebuffer", compression: "DEFLATE" });
  fs.writeFileSync(output + ".tmp", bytes);
  fs.renameSync(output + ".tmp", output);
  return Number(process.hrtime.bigint() - start) / 1e6;
}

const lines = readline.createInterface({ input: process.stdin });
lines.on("line", (line) => {
  if (line === "quit") {
    lines.close();
    return;
  }
  try {
    process.stdout.write("ms " + mergeOnce().toFixed(3) + "\n");
  } catch (e) {
    process.stdout.write("error " + String(e && e.message ? e.message : e).replace(/\n/g, " ") + "\n");
  }
});
process.stdout.write("ready\n");
