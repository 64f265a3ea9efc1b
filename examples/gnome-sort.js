// Gnome sort: walks up the array while each value is in order with the one before it, and
// when one is not, swaps the two and steps back to look again.
function sort(a) {
    let i = 1;
    while (i < a.length) {
        if (i === 0 || !a.less(i, i - 1)) {
            i++;
        } else {
            a.swap(i, i - 1);
            i--;
        }
    }
}
