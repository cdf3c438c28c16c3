// Throughput of the npm comment strippers on the same corpus, each file by its own
// call, median of RUNS runs after one warm-up. Prints key=value lines.
//   node peers.js NODE_MODULES PACK INDEX COLUMN RUNS
'use strict';
const fs = require('fs');
const path = require('path');

const [modules, packPath, indexPath, column, runsText] = process.argv.slice(2);
const runs = Number(runsText);
const decomment = require(path.join(modules, 'decomment'));
const strip = require(path.join(modules, 'strip-comments'));

// latin1 keeps one character per byte, so sizes and offsets match the pack.
const pack = fs.readFileSync(packPath).toString('latin1');
const sizes = fs.readFileSync(indexPath, 'utf8').trim().split('\n')
    .map((line) => Number(line.split(' ')[Number(column)]));
const files = [];
let at = 0;
for (const size of sizes) {
    files.push(pack.slice(at, at + size));
    at += size;
}

const peers = {
    decomment: (text) => decomment.text(text),
    strip_comments: (text) => strip(text, { language: 'c' }),
};

function median(values) {
    const s = [...values].sort((a, b) => a - b);
    const m = s.length >> 1;
    return s.length % 2 ? s[m] : (s[m - 1] + s[m]) / 2;
}

for (const [name, run] of Object.entries(peers)) {
    const times = [];
    let failures = 0;
    for (let r = 0; r <= runs; ++r) {
        failures = 0;
        const t0 = process.hrtime.bigint();
        for (const text of files) {
            try {
                run(text);
            } catch (e) {
                ++failures;
            }
        }
        const t1 = process.hrtime.bigint();
        if (r > 0)
            times.push(Number(t1 - t0) / 1e9);
    }
    console.log(`${name}_mbps=${(at / 1e6 / median(times)).toFixed(1)} ${name}_failures=${failures}`);
}
