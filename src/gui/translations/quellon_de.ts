<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="de">
<context>
    <name>CAboutDlg</name>
    <message>
        <source>Orvanel
for 
7316 RZ5 Ethernet CPU Remote IO</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Version</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>OK</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>About 7316 - RZ5 Ethernet CPU - Orvanel</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>CDesktopHelpViewer</name>
    <message>
        <source>7316 - RZ5 Ethernet CPU - Help</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>CDetailsPane</name>
    <message>
        <source>Counter</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Time stamp</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Task</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Address</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Priority</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Event</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Cause</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Remedy</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Repeat</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Additional info</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The details of the current row show here.</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>CDiagSetting</name>
    <message>
        <source>OK</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Seperators</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>&amp;CSV File</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>&amp;ASCII File</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>FTP &amp;Password</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>7316 - RZ5 Ethernet CPU - Setting</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>CDlgProgress</name>
    <message>
        <source>Access data</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Db size</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Records</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Format data</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>7316 - RZ5 Ethernet CPU - Progress</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>CEventListModel</name>
    <message>
        <source>Consecutive number recorded events.
The oldest message is at the bottom starting with the value 1.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Date.
Format: YYYY/MM/DD</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Time.
Format: HH:MM:SS</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Millisecond fraction of timestamp.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Microsecond fraction of timestamp.
Accuracy is 20 µs.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>ID code of task.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Taskname.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Additional address information for the event.
For example CPU, module or slot address.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Message priority level. There are different prioirity levels:
  -Detail
  -Info
  -Warning
  -Error
  -Fatal Error</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Dezimal coded event.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Event description.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Counter of repeated messages. A number shows how many times this message has occured.
Counting will stop if two different messages occur.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Additional information. Can be formatted as hex code or as a visible string.</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>CEventStatusBar</name>
    <message>
        <source>The rows highlighted as new: events that arrived since the load before of the same source, or that the file compared with does not hold.
The info list&apos;s &quot;new&quot; counts the rows the last refresh listed more than the refresh before, whatever its filter.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>No events loaded</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>%1 of %2 events shown</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Fatal %1  Error %2  Warn %3</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>1 row selected</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>%1 rows selected</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>1 row marked new</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>%1 rows marked new</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>CFileComparison</name>
    <message>
        <source>%1 vanished</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Since %1: %2 new, %3</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source> (a file of another station or station file: %1)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Compared with %1: the events the filter shows; the new ones are marked in the list</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>
That file is of another station or station file: %1.</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>CFindBar</name>
    <message>
        <source>&amp;Match case</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>&amp;Regex</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Previous</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Next</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Show o&amp;nly matches</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Find in the shown columns</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Previous match (Shift+Enter, Shift+F3)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Next match (Enter, F3)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The pattern is a regular expression (RE2 syntax)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Upper and lower case letters differ</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>List only the events that match, under the filter</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Close the find bar (Escape)</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>CFindController</name>
    <message>
        <source>Filtering…</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Searching…</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Passed the oldest row: continued from the newest</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Passed the newest row: continued from the oldest</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>No matches</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>%1 of %2</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>1 match</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>%1 matches</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>CGoToTimeDlg</name>
    <message>
        <source>7316 - RZ5 Ethernet CPU - Go to Time</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>&amp;Station time (YYYY/MM/DD HH:MM:SS, parts of it, or -10min back from the newest event):</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>&quot;%1&quot; is not a time.</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>CLanguageMenu</name>
    <message>
        <source>The language changes at the next start</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>COpenCpu</name>
    <message>
        <source>Complete event history from RAM.
&lt;&lt;E:\AllEventRam_ar.bin&gt;</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Cpu events from RAM.
&lt;&lt;E:\CpuEventRam_cr.bin&gt;</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Socket events from RAM.
&lt;&lt;E:\SocEventRam_sr.bin&gt;</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Cpu events from Flash.
&lt;&lt;A:\CpuEventFlash_cf.bin&gt;</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Socket events from Flash.
&lt;&lt;B:\SocEventFlash_sf.bin&gt;</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>&amp;Open CPU</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>&amp;Cancel</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>CPU &amp;IP Adr</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>&amp;UserName</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>RAM Files</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>&amp;All (AR)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>CPU (C&amp;R)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>&amp;Socket (SR)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Flash Files</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>C&amp;PU (CF)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Socket (S&amp;F)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>7316 - RZ5 Ethernet CPU - Select CPU data</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>CQtFileChooser</name>
    <message>
        <source>Quellon</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>All Files</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Diagnostics CSV</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Diagnostics ASCII</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Diagnostics Binary</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Service report</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Service report PDF</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>CQuellonDlg</name>
    <message>
        <source>Open &amp;CPU</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>&amp;Open File</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>&amp;Update</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>E&amp;xit</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Show Items</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Select Diagnostics Filter</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Disable Filter</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Address</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Event</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Priority</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>TaskId</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>&amp;Watch</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Watch ended: another station or file was opened</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Watch ended: a file was opened</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The watch is fetching the station&apos;s file; it is listed once it has arrived</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Watch ended: the history was closed</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Cnter</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Event conter (on/off).</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Date</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Timestamp date information (on/off).
&lt;&lt;YYYY/MM/DD&gt; </source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Time</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Timestamp time information (on/off).
&lt;&lt;HH:MM:SS&gt; </source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>ms</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Timestamp millisecond (on/off).</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>µs</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Timestamp microsecond (on/off).
The accuracy is 20 µs.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Task ID number (on/off).</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>TaskName</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Task name (on/off).</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Address information (on/off).</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>PrioLevel</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Event priority level (on/off).</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Event (Hex Code)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Event (hex code) (on/off).</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Event (Text String)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Event text (on/off).</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Repeat Counter</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Number of repeating events of the same type (on/off).</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Additional Info</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Additional information (on/off).
May be empty.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Disables all filter.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Filter by hardware information.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Filter by events.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Filter by priority.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Filter by task Id</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Detail</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Information</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Warning</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Error</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Fatal Error</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Unknown Code</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>CRecentFiles</name>
    <message>
        <source>(none)</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>CRowMenu</name>
    <message>
        <source>&amp;Copy</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Copy Ce&amp;ll</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Filter on This &amp;Event Code (%1)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Filter on This &amp;Address</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Filter on This Address (the filter panel has no choice for it)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Filter on This &amp;Task (%1)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>&amp;Show in Timeline</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>CTimelineController</name>
    <message>
        <source>No rows to go to</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>CTimelineStrip</name>
    <message>
        <source>Clear</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Show every time again</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Drag across the timeline to show only that time; click to go to a time</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Timeline</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Events per %1</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>CTimelineView</name>
    <message>
        <source>Time range %1 – %2</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>No events</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>CVanishedEventsDlg</name>
    <message>
        <source>... and %1 more (Copy All copies every one)
</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>&amp;Copy All</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Every vanished event as tab-separated text, as Ctrl+C copies rows</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Close</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>7316 - RZ5 Ethernet CPU - Vanished Events</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>CWatchArchiveFeature</name>
    <message>
        <source>7316 - RZ5 Ethernet CPU - Watch Archive</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>&amp;Add every fetch of the watch to this archive: an SQLite file (made when missing)
or a postgresql:// address, its password in PGPASSWORD or ~/.pgpass.
Empty: the watch archives nothing.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The settings file cannot keep this name of an archive.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>, events may be missing before them</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>, not archived</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Archive: %1</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>CWatchController</name>
    <message>
        <source>7316 - RZ5 Ethernet CPU - Watch Interval</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Watch follows a station: choose one with Open CPU first</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Watching every %1 s</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Fetches %1 from %2 every %3 s</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Station not reachable since %1, retrying every %2 s</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Fetch failing since %1, retrying every %2 s</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Watch: fetched at %1, %2 new</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Fetch the station&apos;s file &amp;every (seconds):</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>CoreMessages</name>
    <message>
        <source>7316 - RZ5 Ethernet CPU - Error</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Error reading diag file.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>No data found in event file:</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>No data transfered from </source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>CPU login not possible.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Event file too large:</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Wrong header size.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Version number of event file not compatible.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Event file not found</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Transfer of the event file failed.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Cannot write temporary file:</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Error writing file:</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>No data for export loaded</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The output would overwrite the event file:</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Settings could not be saved:</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Cannot read the station list:</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>InfoLines</name>
    <message>
        <source>Diagnostics File</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>read error data record nr 1</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>  File : </source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>  Path : </source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>  IP Adr: </source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>  Version : </source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>  Rollover : </source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>  Events : </source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source> / new: </source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>LoadSteps</name>
    <message>
        <source>open diagnosis file</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>reading information</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>data ready</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>login on RZ5 cpu</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>transfer diag information</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>logout from cpu</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>done</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>MainMenu</name>
    <message>
        <source>Open &amp;CPU...</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>&amp;Open File...</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>&amp;Recent Files</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>&amp;Update</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Compare &amp;with...</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Save &amp;As...</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>C&amp;lose</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Re&amp;port...</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Save Report as P&amp;DF...</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Pr&amp;int Report...</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>E&amp;xit</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>CS&amp;V File</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>ASC&amp;II File</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>&amp;Find...</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Find &amp;Next</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Find &amp;Previous</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>&amp;Go to Time...</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>&amp;Settings</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>&amp;Watch</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Watch &amp;Interval...</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Watch &amp;Archive...</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>&amp;Language</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>&amp;Help...</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>&amp;About...</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>&amp;File</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>&amp;Export</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>O&amp;ptions</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>E&amp;dit</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>&amp;Help</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>&amp;View</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>&amp;Timeline</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>&amp;Details</source>
        <translation type="unfinished"></translation>
    </message>
</context>
</TS>
