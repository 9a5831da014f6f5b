# Cells per row of the first table of a flat ODS file, repeats counted.
/<table:table-row[ >]/ { inrow = 1; cells = 0 }
inrow {
    line = $0
    while (match(line, /<table:table-cell[ \/>][^>]*/)) {
        tag = substr(line, RSTART, RLENGTH)
        line = substr(line, RSTART + RLENGTH)
        n = 1
        if (match(tag, /table:number-columns-repeated="[0-9]+"/)) n = substr(tag, RSTART + 31, RLENGTH - 32) + 0
        cells += n
    }
}
/<\/table:table-row>/ { if (inrow) print cells; inrow = 0 }
/<\/table:table>/ { exit }
