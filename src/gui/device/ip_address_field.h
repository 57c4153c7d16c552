#pragma once
// The station's IPv4 address as four octets of 0 to 255 in one framed field.
// Only digits reach an octet; "." (or a third digit) moves on to the next,
// the arrow keys and Backspace cross the octets' edges, and a pasted dotted
// address fills all four. The field is one tab stop: Tab enters it at the
// first octet and leaves it from any.
#include <QFrame>
#include <QString>
#include <array>

class QLineEdit;

class CIpAddressField final : public QFrame {
    Q_OBJECT
  public:
    static constexpr int kOctetCount = 4;

    explicit CIpAddressField(QWidget* parent = nullptr);

    // Dotted decimal ("192.168.0.1"); empty while every octet is blank. A
    // blank octet among filled ones reads 0.
    QString Text() const;
    // Shows a dotted-decimal address; any other text leaves the field blank.
    void SetText(const QString& address);
    void Clear();

    QLineEdit* Octet(int index) const { return m_octets[static_cast<size_t>(index)]; }

    // The four octet values of a dotted-decimal address; false for any other text.
    static bool ParseAddress(const QString& text, std::array<int, kOctetCount>& octets);

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

  private:
    int IndexOf(const QObject* octet) const;
    void MoveTo(int index, bool atEnd);
    void OnOctetEdited(int index);

    std::array<QLineEdit*, kOctetCount> m_octets{};
};
