/*
 * Supplies the report's styling as two constant style sheets, one for the HTML page on screen and
 * on paper, one reduced for a renderer of rich text. Both functions return a pointer to a string
 * literal, which lives as long as the program, so callers neither free nor change it, and calls
 * may come in any order. The sheets share their class names and colours but nothing links them in
 * code: the fatal colour #a509a5, for instance, stands in four places, as card border and badge in
 * each sheet, and a change has to reach them all.
 */
#include "core/report/report_style.h"

// System fonts only: the page opens offline, from an e-mail attachment.
// Colours print as they are (print-color-adjust), and every severity also
// has its name beside its colour, so a grey printout reads as well. Plain
// selectors and colours, no custom properties: the desktop program's rich
// text takes the same sheet for its printout.
const char* ReportStyleSheet() {
    // Everything up to the closing delimiter is sent as CSS, so a C++ comment in here would become
    // part of the sheet. Order matters where selectors weigh the same: td.card.zero follows the
    // severity cards, so a fatal card with a zero count turns white but keeps its coloured top
    // border. The print block stays last because its body, main and link rules override equal ones
    // above. A row marked has-more drops its bottom border so that it reads as one with the row
    // below. The cards' left margin of -8px takes back the 8px border spacing, lining the first
    // card up with the text.
    return R"CSS(
*{box-sizing:border-box}
html{-webkit-print-color-adjust:exact;print-color-adjust:exact}
body{margin:0;background:#e9edf2;color:#1d2330;
font:13.5px/1.45 "DejaVu Sans","Segoe UI",Helvetica,Arial,sans-serif}
main{max-width:1000px;margin:24px auto;background:#fff;padding:26px 34px 34px;
box-shadow:0 1px 4px rgba(20,30,50,.15);border-radius:4px}
.masthead{border-bottom:3px solid #1f4e8c;padding-bottom:12px;margin-bottom:6px}
.kicker{font-size:11.5px;letter-spacing:.09em;text-transform:uppercase;color:#1f4e8c;
font-weight:bold;margin:0}
h1{font-size:25px;line-height:1.2;margin:4px 0 2px}
.lead{margin:0 0 12px;color:#5b6474;font-size:14.5px}
table.facts{border-collapse:collapse;font-size:12.5px}
table.facts th{text-align:left;color:#5b6474;font-weight:normal;padding:1px 16px 1px 0;
vertical-align:top;white-space:nowrap}
table.facts td{padding:1px 0;vertical-align:top}
h2{font-size:16.5px;margin:22px 0 8px;padding-bottom:3px;border-bottom:1px solid #d9dde5}
h3{font-size:13.5px;margin:16px 0 6px}
.station-title{margin-top:30px;padding:8px 12px;background:#1f4e8c;color:#fff;
border-radius:4px;border:0}
.station-title .file{font-weight:normal;opacity:.85;font-size:13.5px;margin-left:8px}
table.cards{width:100%;border-collapse:separate;border-spacing:8px 0;margin:4px -8px 0;
table-layout:fixed}
td.card{border:1px solid #d9dde5;border-top:6px solid #8c8c8c;border-radius:6px;
padding:7px 10px 8px;vertical-align:top;background:#f5f7fa}
td.card.fatal{border-top-color:#a509a5;background:#fbf1fb}
td.card.error{border-top-color:#b80a0a;background:#fcf1f1}
td.card.warn{border-top-color:#7e4e07;background:#faf5ec}
td.card.info{border-top-color:#3c6e9f;background:#f1f5fa}
td.card.zero{background:#fff}
.card .label{display:block;font-weight:bold;text-transform:uppercase;font-size:11.5px;
letter-spacing:.06em}
.card .n{display:block;font-size:27px;font-weight:bold;line-height:1.15}
.card .none{color:#a2a8b3}
.card .of{display:block;font-size:11px;color:#5b6474}
ul.keyfacts{list-style:none;padding:0;margin:12px 0 0;font-size:13px}
ul.keyfacts li{display:inline-block;margin:0 22px 4px 0}
ul.keyfacts .k{color:#5b6474}
.alert{border-left:4px solid #b80a0a;background:#fcf1f1;padding:6px 10px;margin:10px 0 0}
.note{border-left:4px solid #c9a227;background:#fbf7e8;padding:6px 10px;margin:10px 0 0}
div.timeline{margin:0}
svg.timeline{width:100%;height:auto;display:block}
table.data{width:100%;border-collapse:collapse;font-size:12.5px}
table.data th{text-align:left;font-size:10.5px;text-transform:uppercase;letter-spacing:.05em;
color:#5b6474;border-bottom:1.5px solid #1d2330;padding:4px 6px;white-space:nowrap}
table.data td{border-bottom:1px solid #d9dde5;padding:3px 6px;vertical-align:top}
table.data th.num,table.data td.num{text-align:right;white-space:nowrap;
font-variant-numeric:tabular-nums}
table.data td.time{white-space:nowrap}
table.data tr.more td{border-bottom:1px solid #d9dde5;padding-top:0;color:#5b6474;
font-size:11.5px}
table.data tr.has-more td{border-bottom:0}
table.data tr.advice td{padding-top:0;font-size:11.5px}
.left-out{color:#5b6474;font-size:11.5px;margin:4px 0 0}
.empty{color:#5b6474;font-style:italic}
.badge{display:inline-block;min-width:44px;text-align:center;padding:0 5px;border-radius:3px;
font-size:10.5px;font-weight:bold;color:#fff;background:#8c8c8c}
.badge.fatal{background:#a509a5}
.badge.error{background:#b80a0a}
.badge.warn{background:#7e4e07}
.mono,.code{font-family:"DejaVu Sans Mono",Consolas,"Courier New",monospace;font-size:11.5px}
pre.hex{margin:3px 0 0;font-size:10.5px;line-height:1.3;white-space:pre}
.ctl{font-family:"DejaVu Sans Mono",Consolas,monospace;background:#fff0b8;color:#6b4d00;
border:1px solid #dcb94f;border-radius:2px;padding:0 1px;font-size:.92em}
.grid2{display:grid;grid-template-columns:1fr 1fr;column-gap:26px}
.grid2>div{min-width:0}
a{color:#1f4e8c}
footer{margin-top:26px;padding-top:8px;border-top:1px solid #d9dde5;color:#5b6474;
font-size:11px}
@page{size:A4;margin:13mm 12mm 15mm}
@media print{
body{background:#fff;font-size:9.5pt}
main{margin:0;padding:0;box-shadow:none;max-width:none;border-radius:0}
section.station{break-before:page}
h2,h3{break-after:avoid}
table.data tr,td.card,div.timeline,.alert,.note{break-inside:avoid}
table.data thead{display:table-header-group}
a{color:inherit;text-decoration:none}
}
)CSS";
}

// The reduced sheet measures text in points, spells out background-color and the font properties
// instead of using the shorthands, and leaves out the grid, rounded corners, shadows and media
// rules of the page sheet. It gives tables no width either; CHtmlParts sizes them through
// attributes once SetRichText is on. A class that is new in the page sheet needs its own rule here
// if it is to show in this rendering, since neither sheet falls back on the other.
const char* ReportRichTextStyleSheet() {
    // Severity cards are matched by one class here, td.fatal rather than td.card.fatal, so they
    // weigh the same as td.card and win only by coming after it; moved above it, every card would
    // turn grey. There is no rule for zero, so an empty card keeps its severity's background. As
    // in the page sheet, only fatal, error and warn have a badge colour, and any other level's
    // badge stays at the grey #8c8c8c of the plain .badge rule.
    return R"CSS(
body{color:#1d2330;font-family:"DejaVu Sans","Segoe UI",Helvetica,Arial,sans-serif;font-size:8.5pt}
.kicker{font-size:7.5pt;color:#1f4e8c;font-weight:bold;margin:0}
h1{font-size:17pt;margin:2pt 0 1pt 0}
.lead{color:#5b6474;font-size:10pt;margin:0 0 6pt 0}
table.facts th{text-align:left;color:#5b6474;font-weight:normal;padding:0 10pt 0 0}
table.facts td{padding:0}
h2{font-size:12pt;margin:14pt 0 4pt 0;color:#1f4e8c}
h3{font-size:10pt;margin:10pt 0 3pt 0}
.station-title{background-color:#1f4e8c;color:#ffffff;font-size:12pt}
.station-title .file{font-weight:normal;font-size:9pt}
td.card{border-top:4px solid #8c8c8c;background-color:#f5f7fa}
td.fatal{border-top:4px solid #a509a5;background-color:#fbf1fb}
td.error{border-top:4px solid #b80a0a;background-color:#fcf1f1}
td.warn{border-top:4px solid #7e4e07;background-color:#faf5ec}
td.info{border-top:4px solid #3c6e9f;background-color:#f1f5fa}
.label{font-weight:bold;font-size:7.5pt}
.n{font-size:16pt;font-weight:bold}
.none{color:#a2a8b3}
.of{font-size:7pt;color:#5b6474}
ul.keyfacts{margin:5pt 0 0 0}
.k{color:#5b6474}
.alert{background-color:#fcf1f1;color:#7a0000;margin:6pt 0 0 0}
.note{background-color:#fbf7e8;margin:6pt 0 0 0}
table.data th{text-align:left;font-size:6.5pt;color:#5b6474;border-bottom:1px solid #1d2330}
table.data td{border-bottom:1px solid #d9dde5;font-size:8pt}
table.data th.num,table.data td.num{text-align:right}
table.data tr.has-more td{border-bottom:0}
table.data tr.more td,.addinfo{color:#5b6474;font-size:7pt}
table.data tr.advice td{font-size:7pt}
.left-out{color:#5b6474;font-size:7pt}
.empty{color:#5b6474;font-style:italic}
.badge{color:#ffffff;background-color:#8c8c8c;font-weight:bold;font-size:6.5pt}
.badge.fatal{background-color:#a509a5}
.badge.error{background-color:#b80a0a}
.badge.warn{background-color:#7e4e07}
.mono,.code{font-family:"DejaVu Sans Mono",Consolas,monospace;font-size:7.5pt}
pre.hex{font-family:"DejaVu Sans Mono",Consolas,monospace;font-size:6.5pt;margin:1pt 0 0 0}
.ctl{font-family:"DejaVu Sans Mono",Consolas,monospace;background-color:#fff0b8;color:#6b4d00}
a{color:#1d2330;text-decoration:none}
footer{color:#5b6474;font-size:7pt;margin-top:12pt}
)CSS";
}
