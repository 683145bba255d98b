#include "exchange/ui/common_dialog.h"

#include "exchange/ui/platform_services.h"

namespace tabulon::ui {

bool CommonDialog::show_open() {
    QString chosen;
    if (!platform_services().open_file(filter_, file_name_, chosen)) return false;
    file_name_ = chosen;
    return true;
}

bool CommonDialog::show_save() {
    QString chosen;
    if (!platform_services().save_file(filter_, file_name_, chosen)) return false;
    file_name_ = chosen;
    return true;
}

}  // namespace tabulon::ui
