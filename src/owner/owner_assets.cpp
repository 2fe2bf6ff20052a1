/*
 * Hands out two fixed texts that are compiled into the program, so the pages need no asset files
 * on disk. Each function keeps its text in a function-local static and returns a reference to it,
 * which stays valid until the program ends and can be shared by callers. The script runs in the
 * browser as a loop: it fetches JSON, rebuilds the contents of one element from it, and starts
 * again on a timer.
 */
#include "owner/owner_assets.h"

namespace qarvo {

// The class names are a contract with the HTML built in owner_pages.cpp, the SVG of
// owner_chart.cpp and the script below: n right-aligns figures, sum marks a total row, neg turns a
// figure red. Renaming one here without the others silently drops its styling.
const QByteArray& OwnerStylesheet() {
    // The raw string ends only at its CSS delimiter, so quotes and brackets need no escaping, and
    // whatever is typed inside goes to the browser. Rule order matters: the later .login button
    // rule has the same specificity as the shared button rule and wins only by coming second,
    // which gives 11px padding instead of 7px 16px. Each nav link carries a transparent 3px bottom
    // border, so marking the current one changes a colour and not the height.
    static const QByteArray css = QByteArrayLiteral(R"CSS(
*{box-sizing:border-box}
html{-webkit-text-size-adjust:100%}
body{margin:0;background:#f2f4f7;color:#1d2733;font:15px/1.45 "Noto Sans CJK SC","PingFang SC","Microsoft YaHei",sans-serif}
header{background:#1f5f99;color:#fff;padding:10px 14px;display:flex;align-items:center;justify-content:space-between;gap:8px}
header h1{font-size:17px;margin:0;font-weight:600}
header form{margin:0}
header .who{font-size:13px;opacity:.85;margin-right:8px}
header button{background:transparent;color:#fff;border:1px solid rgba(255,255,255,.6);border-radius:6px;padding:4px 10px;font-size:13px}
nav{display:flex;overflow-x:auto;background:#fff;border-bottom:1px solid #d9dee5;white-space:nowrap}
nav a{flex:1 0 auto;text-align:center;padding:10px 12px;color:#4a5866;text-decoration:none;font-size:14px;border-bottom:3px solid transparent}
nav a.on{color:#1f5f99;border-bottom-color:#1f5f99;font-weight:600}
main{max-width:760px;margin:0 auto;padding:10px}
section{background:#fff;border-radius:10px;padding:12px;margin-bottom:10px;box-shadow:0 1px 2px rgba(0,0,0,.06)}
section h2{font-size:15px;margin:0 0 8px;color:#1f5f99}
.big{font-size:28px;font-weight:700;color:#c0392b}
.tiles{display:grid;grid-template-columns:repeat(3,1fr);gap:8px;text-align:center}
.tile{background:#f5f7fa;border-radius:8px;padding:8px 4px}
.tile b{display:block;font-size:20px}
.tile span{font-size:12px;color:#5d6b79}
table{width:100%;border-collapse:collapse;font-size:14px}
th,td{padding:6px 4px;border-bottom:1px solid #eceff3;text-align:left;vertical-align:top}
th{color:#5d6b79;font-weight:500;font-size:13px}
td.n,th.n{text-align:right;white-space:nowrap;font-variant-numeric:tabular-nums}
tr.sum td{font-weight:600;border-top:2px solid #d9dee5}
.neg{color:#c0392b}
.muted{color:#7a8794;font-size:13px}
.note{color:#7a8794;font-size:12px;margin:6px 2px}
.error{background:#fdecea;color:#a93226;border-radius:8px;padding:10px}
form.period{display:flex;flex-wrap:wrap;gap:6px;align-items:center}
form.period select,form.period input{font-size:14px;padding:5px;border:1px solid #c8d0d9;border-radius:6px;background:#fff}
form.period button,.login button{background:#1f5f99;color:#fff;border:0;border-radius:6px;padding:7px 16px;font-size:15px}
.login{max-width:360px;margin:40px auto}
.login label{display:block;margin:12px 0 4px;color:#4a5866}
.login input{width:100%;font-size:17px;padding:9px;border:1px solid #c8d0d9;border-radius:8px}
.login button{width:100%;margin-top:18px;padding:11px}
svg.chart{width:100%;max-width:480px;height:auto;display:block}
.scroll{overflow-x:auto}
)CSS");
    return css;
}

// Expects an element with the id today and does nothing on a page without one; the element with
// the id stamp is optional. It looks for the first as soon as it runs, so the page must load it
// after that element.
const QByteArray& TodayScript() {
    // Text enters through textContent, so names from the data are shown as text and never parsed
    // as HTML. Status 401 moves to /login and throws, which skips draw; a failed request or
    // unreadable JSON also skips it, so the last figures stay and only the stamp changes. Amounts
    // arrive as finished text, but minutes must be a number: 135 becomes 2小时15分 and 45 becomes
    // 45分钟. The interval of 10000 ms is repeated in words in the stamp, so change both together.
    static const QByteArray js = QByteArrayLiteral(R"JS("use strict";
(function () {
  var root = document.getElementById("today");
  if (!root) return;
  function el(tag, cls, text) {
    var e = document.createElement(tag);
    if (cls) e.className = cls;
    if (text !== undefined) e.textContent = text;
    return e;
  }
  function section(title) {
    var s = el("section");
    s.appendChild(el("h2", "", title));
    return s;
  }
  function table(head, rows, numeric) {
    var t = el("table"), tr = el("tr");
    head.forEach(function (h, i) { tr.appendChild(el("th", numeric[i] ? "n" : "", h)); });
    t.appendChild(tr);
    rows.forEach(function (r) {
      var row = el("tr", r.sum ? "sum" : "");
      r.cells.forEach(function (c, i) { row.appendChild(el("td", numeric[i] ? "n" : "", c)); });
      t.appendChild(row);
    });
    return t;
  }
  function duration(minutes) {
    var h = Math.floor(minutes / 60), m = minutes % 60;
    return h > 0 ? h + "小时" + m + "分" : m + "分钟";
  }
  function draw(d) {
    root.textContent = "";
    if (!d.ok) { root.appendChild(el("div", "error", d.message)); return; }
    var s = section("今日营业额");
    s.appendChild(el("div", "big", d.takingsTotal));
    var rows = d.takings.map(function (t) { return { cells: [t.method, t.amount] }; });
    if (rows.length) s.appendChild(table(["付款方式", "金额"], rows, [false, true]));
    else s.appendChild(el("div", "muted", "今日还没有结账"));
    if (d.billsShown) {
      var tiles = el("div", "tiles");
      [["账单数", d.bills], ["平均每单", d.averageBill], ["在用房间", d.openRooms.length]].forEach(function (p) {
        var t = el("div", "tile"); t.appendChild(el("b", "", String(p[1]))); t.appendChild(el("span", "", p[0])); tiles.appendChild(t);
      });
      s.appendChild(tiles);
    }
    root.appendChild(s);

    s = section("在用房间（" + d.openRooms.length + "）");
    if (d.openRooms.length) {
      s.appendChild(table(["房间", "开房", "已开", "消费"], d.openRooms.map(function (r) {
        return { cells: [r.room + (r.type ? " " + r.type : ""), r.openedAt, duration(r.minutes), r.running] };
      }), [false, false, true, true]));
    } else s.appendChild(el("div", "muted", "没有在用的房间"));
    root.appendChild(s);

    s = section("技师");
    var t = el("div", "tiles");
    [["上钟", d.busy], ["空闲", d.idle], ["休息", d.resting]].forEach(function (p) {
      var c = el("div", "tile"); c.appendChild(el("b", "", String(p[1]))); c.appendChild(el("span", "", p[0])); t.appendChild(c);
    });
    s.appendChild(t);
    root.appendChild(s);

    s = section("会员充值与取现");
    s.appendChild(table(["项目", "金额"], [
      { cells: ["充值实收", d.rechargeReceived] },
      { cells: ["卡内充值", d.rechargeCredited] },
      { cells: ["会员取现", d.withdrawals] }], [false, true]));
    root.appendChild(s);
    var stamp = document.getElementById("stamp");
    if (stamp) stamp.textContent = "更新于 " + d.now + "，每10秒自动刷新";
  }
  function load() {
    fetch("/api/today", { credentials: "same-origin", cache: "no-store" })
      .then(function (r) {
        if (r.status === 401) { window.location.href = "/login"; throw new Error("login"); }
        return r.json();
      })
      .then(draw)
      .catch(function () {
        var stamp = document.getElementById("stamp");
        if (stamp) stamp.textContent = "刷新失败，稍后重试";
      });
  }
  load();
  setInterval(load, 10000);
})();
)JS");
    return js;
}

}  // namespace qarvo
