#include "core/report/report_style.h"

// System fonts only: the page opens offline, from an e-mail attachment.
// Colours print as they are (print-color-adjust), and every severity also
// has its name beside its colour, so a grey printout reads as well.
const char* ReportStyleSheet() {
    return R"CSS(
:root{--ink:#1d2330;--muted:#5b6474;--line:#d9dde5;--soft:#f5f7fa;--accent:#1f4e8c;
--fatal:#a509a5;--error:#b80a0a;--warn:#7e4e07;--other:#8c8c8c}
*{box-sizing:border-box}
html{-webkit-print-color-adjust:exact;print-color-adjust:exact}
body{margin:0;background:#e9edf2;color:var(--ink);
font:13.5px/1.45 "DejaVu Sans","Segoe UI",Helvetica,Arial,sans-serif}
main{max-width:1000px;margin:24px auto;background:#fff;padding:26px 34px 34px;
box-shadow:0 1px 4px rgba(20,30,50,.15);border-radius:4px}
.masthead{border-bottom:3px solid var(--accent);padding-bottom:12px;margin-bottom:6px}
.kicker{font-size:11.5px;letter-spacing:.09em;text-transform:uppercase;color:var(--accent);
font-weight:bold;margin:0}
h1{font-size:25px;line-height:1.2;margin:4px 0 2px}
.lead{margin:0 0 12px;color:var(--muted);font-size:14.5px}
table.facts{border-collapse:collapse;font-size:12.5px}
table.facts th{text-align:left;color:var(--muted);font-weight:normal;padding:1px 16px 1px 0;
vertical-align:top;white-space:nowrap}
table.facts td{padding:1px 0;vertical-align:top}
h2{font-size:16.5px;margin:22px 0 8px;padding-bottom:3px;border-bottom:1px solid var(--line)}
h3{font-size:13.5px;margin:16px 0 6px}
.station-title{margin-top:30px;padding:8px 12px;background:var(--accent);color:#fff;
border-radius:4px;border:0}
.station-title .file{font-weight:normal;opacity:.85;font-size:13.5px;margin-left:8px}
table.cards{width:100%;border-collapse:separate;border-spacing:8px 0;margin:4px -8px 0;
table-layout:fixed}
td.card{border:1px solid var(--line);border-top:6px solid var(--other);border-radius:6px;
padding:7px 10px 8px;vertical-align:top;background:var(--soft)}
td.card.fatal{border-top-color:var(--fatal);background:#fbf1fb}
td.card.error{border-top-color:var(--error);background:#fcf1f1}
td.card.warn{border-top-color:var(--warn);background:#faf5ec}
td.card.info{border-top-color:#3c6e9f;background:#f1f5fa}
td.card.zero{background:#fff}
.card .label{display:block;font-weight:bold;text-transform:uppercase;font-size:11.5px;
letter-spacing:.06em}
.card .n{display:block;font-size:27px;font-weight:bold;line-height:1.15}
.card.zero .n{color:#a2a8b3}
.card .of{display:block;font-size:11px;color:var(--muted)}
ul.keyfacts{list-style:none;padding:0;margin:12px 0 0;font-size:13px}
ul.keyfacts li{display:inline-block;margin:0 22px 4px 0}
ul.keyfacts .k{color:var(--muted)}
.alert{border-left:4px solid var(--error);background:#fcf1f1;padding:6px 10px;margin:10px 0 0}
.note{border-left:4px solid #c9a227;background:#fbf7e8;padding:6px 10px;margin:10px 0 0}
figure{margin:0}
svg.timeline{width:100%;height:auto;display:block}
table.data{width:100%;border-collapse:collapse;font-size:12.5px}
table.data th{text-align:left;font-size:10.5px;text-transform:uppercase;letter-spacing:.05em;
color:var(--muted);border-bottom:1.5px solid var(--ink);padding:4px 6px;white-space:nowrap}
table.data td{border-bottom:1px solid var(--line);padding:3px 6px;vertical-align:top}
table.data th.num,table.data td.num{text-align:right;white-space:nowrap;
font-variant-numeric:tabular-nums}
table.data td.time{white-space:nowrap}
table.data tr.more td{border-bottom:1px solid var(--line);padding-top:0;color:var(--muted);
font-size:11.5px}
table.data tr.has-more td{border-bottom:0}
table.data tr.advice td{padding-top:0;font-size:11.5px}
.left-out{color:var(--muted);font-size:11.5px;margin:4px 0 0}
.empty{color:var(--muted);font-style:italic}
.badge{display:inline-block;min-width:44px;text-align:center;padding:0 5px;border-radius:3px;
font-size:10.5px;font-weight:bold;color:#fff;background:var(--other)}
.badge.fatal{background:var(--fatal)}
.badge.error{background:var(--error)}
.badge.warn{background:var(--warn)}
.mono,.code{font-family:"DejaVu Sans Mono",Consolas,"Courier New",monospace;font-size:11.5px}
pre.hex{margin:3px 0 0;font-size:10.5px;line-height:1.3;white-space:pre}
.ctl{font-family:"DejaVu Sans Mono",Consolas,monospace;background:#fff0b8;color:#6b4d00;
border:1px solid #dcb94f;border-radius:2px;padding:0 1px;font-size:.92em}
.grid2{display:grid;grid-template-columns:1fr 1fr;column-gap:26px}
.grid2>div{min-width:0}
a{color:var(--accent)}
footer{margin-top:26px;padding-top:8px;border-top:1px solid var(--line);color:var(--muted);
font-size:11px}
@page{size:A4;margin:13mm 12mm 15mm}
@media print{
body{background:#fff;font-size:9.5pt}
main{margin:0;padding:0;box-shadow:none;max-width:none;border-radius:0}
section.station{break-before:page}
h2,h3{break-after:avoid}
table.data tr,td.card,figure,.alert,.note{break-inside:avoid}
table.data thead{display:table-header-group}
a{color:inherit;text-decoration:none}
}
)CSS";
}
