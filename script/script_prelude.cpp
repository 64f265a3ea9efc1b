#include "script_prelude.h"

// Each operation checks its arguments and keeps its event in place, calling no function of its
// own on the way: a call costs the engine as much as the rest of the operation. An event is two
// words (see script_wire.h), kept in a plain array, which the engine writes faster than a typed
// one, and copied into a typed array to be handed to the sink a batch at a time: a call into
// the sink costs as much as thousands of events. A misused operation tells the sink, which
// stops the run in a way no try or catch of the script holds back.
const char* const ScriptPrelude = R"JS(
(function () {
"use strict";
// The arrays are made as the worker starts, ahead of its input: making them takes milliseconds.
// They are filled one by one so that the engine keeps each as one dense block.
const Batch = 8192;
const words = [];
for (let k = 0; k < Batch * 2; ++k) words.push(0);
const buffer = new Int32Array(Batch * 2);
// Which values a.get has given, by value: a value given to set or lessValues must be one.
const got = [];
for (let k = 0; k < 65536; ++k) got.push(0);
return function (sink, values, eventLimit) {
    const A = values.slice();
    const n = A.length;
    let used = 0;
    let sent = 0;
    // The events the batch takes before it is handed on, or before the event limit stops the run.
    let room = Math.min(Batch, eventLimit);
    const isInteger = Number.isInteger;
    const stringify = JSON.stringify;

    function flush() {
        if (used > 0) {
            buffer.set(used === Batch ? words : words.slice(0, used * 2));
            sink.events(buffer.buffer, used);
        }
        sent += used;
        used = 0;
        room = Math.min(Batch, eventLimit - sent);
    }
    // Whether the run is at its event limit, once the batch is handed on.
    function full() {
        flush();
        if (room > 0) return false;
        sink.stopAtEventLimit(__sortvisAt);
        return true;
    }
    function shown(v) {
        if (typeof v === "string") return stringify(v);
        if (typeof v === "object" && v !== null) return Array.isArray(v) ? "an array" : "an object";
        return String(v);
    }
    function fail(text) {
        flush();
        sink.fail(text, __sortvisAt);
    }
    function call(name, args) {
        return "a." + name + "(" + args.map(shown).join(", ") + ")";
    }
    function position(name, args, p) {
        if ((p >>> 0) === p && p < n)
            return true;
        if (typeof p !== "number" || !isInteger(p))
            return fail(call(name, args) + ": position " + shown(p) + " is not a whole number"), false;
        if (p < 0 || p >= n)
            return fail(call(name, args) + ": position " + p + " is out of range 0 \u2026 " + (n - 1)), false;
        return true;
    }
    function positions(name, i, j) {
        return position(name, [i, j], i) && position(name, [i, j], j);
    }
    function foreign(name, args, x, y) {
        const v = (x >>> 0) === x && got[x] === 1 ? y : x;
        fail(call(name, args) + ": " + shown(v) + " was never got from a.get");
    }
    // An event's first word is its kind below the script's line, which the mark holds times
    // 65536 with the column added; its second holds two halves of 16 bits.
    const a = Object.freeze({
        length: n,
        less(i, j) {
            if (((i >>> 0) !== i || i >= n || (j >>> 0) !== j || j >= n) && !positions("less", i, j))
                return false;
            if (used === room && full()) return false;
            const k = used++ << 1;
            words[k] = __sortvisAt >>> 13 & -8;
            words[k + 1] = i | j << 16;
            return A[i] < A[j];
        },
        compare(i, j) {
            if (((i >>> 0) !== i || i >= n || (j >>> 0) !== j || j >= n) && !positions("compare", i, j))
                return 0;
            if (used === room && full()) return 0;
            const k = used++ << 1;
            words[k] = __sortvisAt >>> 13 & -8;
            words[k + 1] = i | j << 16;
            return A[i] < A[j] ? -1 : A[i] > A[j] ? 1 : 0;
        },
        swap(i, j) {
            if (((i >>> 0) !== i || i >= n || (j >>> 0) !== j || j >= n) && !positions("swap", i, j))
                return;
            if (used === room && full()) return;
            const k = used++ << 1;
            words[k] = __sortvisAt >>> 13 & -8 | 1;
            words[k + 1] = i | j << 16;
            const t = A[i];
            A[i] = A[j];
            A[j] = t;
        },
        get(i) {
            if ((i >>> 0) !== i || i >= n) return position("get", [i], i), undefined;
            const v = A[i];
            got[v] = 1;
            return v;
        },
        lessValues(x, y) {
            if ((x >>> 0) !== x || got[x] !== 1 || (y >>> 0) !== y || got[y] !== 1)
                return foreign("lessValues", [x, y], x, y), false;
            if (used === room && full()) return false;
            const k = used++ << 1;
            words[k] = __sortvisAt >>> 13 & -8 | 5;
            words[k + 1] = x | y << 16;
            return x < y;
        },
        set(i, x) {
            if ((i >>> 0) !== i || i >= n) return position("set", [i, x], i), undefined;
            if ((x >>> 0) !== x || got[x] !== 1) return foreign("set", [i, x], x, x), undefined;
            if (used === room && full()) return;
            const k = used++ << 1;
            words[k] = __sortvisAt >>> 13 & -8 | 2;
            words[k + 1] = i | x << 16;
            A[i] = x;
        },
        bit(i, b) {
            if ((i >>> 0) !== i || i >= n) return position("bit", [i, b], i), 0;
            if ((b >>> 0) !== b || b > 30)
                return fail(call("bit", [i, b]) + ": bit " + shown(b) + " is out of range 0 \u2026 30"), 0;
            if (used === room && full()) return 0;
            const k = used++ << 1;
            words[k] = __sortvisAt >>> 13 & -8 | 4;
            words[k + 1] = i | b << 16;
            return (A[i] >> b) & 1;
        },
        step() {
            if (used === room && full()) return;
            const k = used++ << 1;
            words[k] = __sortvisAt >>> 13 & -8 | 3;
            words[k + 1] = 0;
        }
    });
    function log() {
        flush();
        sink.log(Array.prototype.map.call(arguments, String).join(" "), __sortvisAt);
    }
    const console = Object.freeze({ log: log, info: log, warn: log, error: log, debug: log });
    // A value the script throws is caught here, where any value can be told from a return.
    function run(sort) {
        try {
            sort(a);
        } catch (e) {
            return { thrown: e };
        }
        return {};
    }
    return { a: a, console: console, flush: flush, run: run };
};
})()
)JS";
