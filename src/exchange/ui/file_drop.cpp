#include "exchange/ui/file_drop.h"

#include <QDropEvent>
#include <QMimeData>
#include <QPointer>
#include <QPushButton>
#include <QTimer>
#include <QUrl>

#include "exchange/ui/common_dialog.h"

namespace tabulon::ui {
namespace {

// The one local file a drag carries; empty for several files, folders of text or remote addresses.
QString dropped_file(const QMimeData* data) {
    if (!data || !data->hasUrls() || data->urls().size() != 1) return {};
    const QUrl url = data->urls().front();
    return url.isLocalFile() ? url.toLocalFile() : QString();
}

class FileDropFilter : public QObject {
public:
    FileDropFilter(QPushButton* button, CommonDialog* dialog) : QObject(button), button_(button), dialog_(dialog) {}

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        switch (event->type()) {
            case QEvent::DragEnter:
            case QEvent::DragMove: {
                auto* drag = static_cast<QDropEvent*>(event);
                if (!dropped_file(drag->mimeData()).isEmpty()) drag->acceptProposedAction();
                else drag->ignore();
                return true;
            }
            case QEvent::Drop: {
                auto* drop = static_cast<QDropEvent*>(event);
                const QString path = dropped_file(drop->mimeData());
                if (path.isEmpty()) return true;
                drop->acceptProposedAction();
                // The file manager waits for the drop to finish: the page's work (busy window,
                // message boxes) runs after it.
                QTimer::singleShot(0, button_, [button = button_, dialog = dialog_, path] {
                    if (dialog) open_as_chosen(button, dialog, path);
                });
                return true;
            }
            default: return QObject::eventFilter(watched, event);
        }
    }

private:
    QPushButton* button_;
    QPointer<CommonDialog> dialog_;
};

}  // namespace

void open_as_chosen(QPushButton* open_button, CommonDialog* dialog, const QString& path) {
    if (!open_button->isEnabled()) return;
    dialog->answer_next_open(path);
    open_button->click();
    // A handler that returned before asking its dialog leaves no answer behind for a later click.
    dialog->answer_next_open(QString());
}

void accept_file_drops(QPushButton* open_button, CommonDialog* dialog) {
    open_button->setAcceptDrops(true);
    open_button->installEventFilter(new FileDropFilter(open_button, dialog));
}

}  // namespace tabulon::ui
