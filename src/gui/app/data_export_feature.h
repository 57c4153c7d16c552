#pragma once
// Export -> JSON Lines, TSV File, Spreadsheet File: the rows as the list
// shows them in the data formats quellon-cli export writes, the same bytes.
// Several stations of an archive listed together get the Station field
// first, as the command line's several files do; JSON Lines carry the
// users' bookmarks, notes and acknowledgements where they are set.
#include <functional>
#include <string>

#include "core/events/event_history.h"
#include "core/events/list_columns.h"
#include "core/view/data_lines.h"
#include "gui/app/window_feature.h"
#include "gui/kit/ui_seams.h"

class QMenuBar;
class QWidget;
class CAnnotationsFeature;
class CArchiveBrowser;
class CListCntrlExt;

class CDataExportFeature final : public CWindowFeature {
    Q_OBJECT
  public:
    class IHost {
      public:
        virtual CColumnFlags ShownColumns() = 0;
        // The name Save As would propose (UTF-8, without extension), and
        // the file the history was read from, which an export never replaces.
        virtual std::string ProposedExportName() const = 0;
        virtual std::string ReadFrom() const = 0;

      protected:
        ~IHost() = default;
    };

    CDataExportFeature(const QMenuBar& menuBar, CListCntrlExt* list, const CEventHistory& history,
                       const CAnnotationsFeature& annotations, const CArchiveBrowser& archive,
                       IFileChooser& files, IMessageSink& messages, QWidget* window, IHost& host);

    void Export(EDataFormat format);

  private:
    CListCntrlExt* m_list;
    const CEventHistory& m_history;
    const CAnnotationsFeature& m_annotations;
    const CArchiveBrowser& m_archive;
    IFileChooser& m_files;
    IMessageSink& m_messages;
    QWidget* m_window;
    IHost& m_host;
};
