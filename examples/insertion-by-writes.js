// Insertion sort by writes: holds each value aside, moves every larger value before it one
// place up, and writes the held value into the gap left. A step ends with each value placed.
function sort(a) {
    for (let i = 1; i < a.length; i++) {
        const x = a.get(i);
        let j = i - 1;
        while (j >= 0 && a.lessValues(x, a.get(j))) {
            a.set(j + 1, a.get(j));
            j--;
        }
        a.set(j + 1, x);
        a.step();
    }
}
