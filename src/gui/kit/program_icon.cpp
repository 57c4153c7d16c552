#include "gui/kit/program_icon.h"

#include <QString>

namespace {

// The sizes of packaging/icons/hicolor, each in the program's resources.
constexpr int kIconSizes[] = {16, 22, 24, 32, 48, 64, 128, 256};

}  // namespace

QIcon ProgramIcon() {
    static const QIcon kIcon = [] {
        QIcon icon;
        for (const int size : kIconSizes) {
            icon.addFile(QStringLiteral(":/icons/quellon-%1.png").arg(size), QSize(size, size));
        }
        return icon;
    }();
    return kIcon;
}
