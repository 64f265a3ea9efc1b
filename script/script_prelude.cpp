#include "script_prelude.h"

// Events are kept in a typed array and handed to the sink a batch at a time: a call into the
// sink costs as much as thousands of events. A misused operation tells the sink, which stops
// the run in a way no try or catch of the script holds back.
const char* const ScriptPrelude = R"JS(
(function (sink, values, eventLimit) {
    "use strict";
    const A = values.slice();
    const n = A.length;
    const Batch = 4096;
    const buffer = new Int32Array(Batch * 6);
    let used = 0;
    let total = 0;
    // Which values a.get has given, by value: a value given to set or lessValues must be one.
    const got = new Uint8Array(65536);
    const isInteger = Number.isInteger;
    const stringify = JSON.stringify;

    function where() { return __sortvisAt; }
    function flush() {
        if (used > 0)
            sink.events(buffer.buffer, used);
        used = 0;
    }
    function shown(v) {
        if (typeof v === "string") return stringify(v);
        if (typeof v === "object" && v !== null) return Array.isArray(v) ? "an array" : "an object";
        return String(v);
    }
    function fail(text) {
        flush();
        sink.fail(text, where());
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
        return ((i >>> 0) === i && i < n && (j >>> 0) === j && j < n) ||
            (position(name, [i, j], i) && position(name, [i, j], j));
    }
    function isGot(v) {
        return (v >>> 0) === v && v < 65536 && got[v] === 1;
    }
    function foreign(name, args, v) {
        fail(call(name, args) + ": " + shown(v) + " was never got from a.get");
    }
    function emit(kind, i, j, x, y) {
        if (total >= eventLimit) {
            flush();
            sink.stopAtEventLimit(where());
            return false;
        }
        const k = used * 6;
        buffer[k] = kind;
        buffer[k + 1] = i;
        buffer[k + 2] = j;
        buffer[k + 3] = x;
        buffer[k + 4] = y;
        buffer[k + 5] = where() / 65536;
        ++total;
        if (++used === Batch)
            flush();
        return true;
    }
    const a = Object.freeze({
        length: n,
        less(i, j) {
            if (!positions("less", i, j)) return false;
            emit(0, i, j, A[i], A[j]);
            return A[i] < A[j];
        },
        compare(i, j) {
            if (!positions("compare", i, j)) return 0;
            emit(0, i, j, A[i], A[j]);
            return A[i] < A[j] ? -1 : A[i] > A[j] ? 1 : 0;
        },
        swap(i, j) {
            if (!positions("swap", i, j) || !emit(1, i, j, A[i], A[j])) return;
            const t = A[i];
            A[i] = A[j];
            A[j] = t;
        },
        get(i) {
            if ((i >>> 0) !== i || i >= n) return position("get", [i], i), undefined;
            got[A[i]] = 1;
            return A[i];
        },
        lessValues(x, y) {
            if (!isGot(x) || !isGot(y))
                return foreign("lessValues", [x, y], isGot(x) ? y : x), false;
            emit(0, -1, -1, x, y);
            return x < y;
        },
        set(i, x) {
            if ((i >>> 0) !== i || i >= n) return position("set", [i, x], i), undefined;
            if (!isGot(x)) return foreign("set", [i, x], x), undefined;
            if (!emit(2, i, -1, x, A[i])) return;
            A[i] = x;
        },
        bit(i, b) {
            if ((i >>> 0) !== i || i >= n) return position("bit", [i, b], i), 0;
            if ((b >>> 0) !== b || b > 30)
                return fail(call("bit", [i, b]) + ": bit " + shown(b) + " is out of range 0 \u2026 30"), 0;
            emit(4, i, -1, A[i], b);
            return (A[i] >> b) & 1;
        },
        step() { emit(3, -1, -1, 0, 0); }
    });
    function log() {
        flush();
        sink.log(Array.prototype.map.call(arguments, String).join(" "), where());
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
})
)JS";
