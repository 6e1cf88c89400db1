// The printer object: text placed in twips (1440 to the inch) from the
// top-left corner of the printable area, for the system's default printer
// with its stored defaults (win16/printdlg.h). The first output starts a
// document; EndDoc ends it, and the next output starts a new one on the
// default printer of that moment. Every failure to start, draw or end
// raises run-time error 482; a cancelled choice of the PDF file throws
// PrintCancelled.
//
// Texts are UTF-8.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "win16/win16.h"

namespace platform {

class Printer {
  public:
    virtual ~Printer() = default;

    // The font of the text printed from now on; `size` in points.
    virtual void SetFont(const std::string& face, double size, bool bold, bool italic) = 0;
    // The current print position, in twips.
    virtual int32_t CurrentX() = 0;
    virtual int32_t CurrentY() = 0;
    virtual void SetCurrentX(int32_t twips) = 0;
    virtual void SetCurrentY(int32_t twips) = 0;
    // The printable area's width and height, in twips.
    virtual int32_t ScaleWidth() = 0;
    virtual int32_t ScaleHeight() = 0;
    // The text's width and the font's line height in the current font, in
    // whole twips.
    virtual int32_t TextWidth(const std::string& text) = 0;
    virtual int32_t TextHeight(const std::string& text) = 0;
    // Prints `text` with its top at the current position. With a line end
    // the position moves to x 0 of the next line (one TextHeight lower),
    // without one to the end of the text on the same line.
    virtual void Print(const std::string& text, bool endLine = true) = 0;
    // Ends the page: the next output goes to the top of a new one, whose
    // number Page() then gives. A page ended right before EndDoc prints
    // nothing.
    virtual void NewPage() = 0;
    // Ends the document and sends it to the printer (or the file).
    virtual void EndDoc() = 0;
    // The number of the page in progress, 1 on a document's first page.
    virtual int16_t Page() = 0;
    // A device context for the default printer, valid until EndDoc.
    virtual HDC hDC() = 0;
};

// Thrown by the output that would begin a document when the user cancelled
// the choice of the PDF file: nothing was begun, nothing is written, and the
// next output asks again. Not a printer error: the print ends quietly.
struct PrintCancelled {};

// Asks where the PDF printer writes when its port is "FILE:". False when
// the user cancelled.
class PrintFileChooser {
  public:
    virtual ~PrintFileChooser() = default;
    virtual bool ChoosePdfFile(std::string& path) = 0;
};

// The save dialog of the platform.
class DialogPrintFileChooser : public PrintFileChooser {
  public:
    bool ChoosePdfFile(std::string& path) override;
};

// The printer object on QPrinter and QPainter: the PDF printer writes to the
// file its port names (or one `chooser` asks for), a CUPS queue prints
// there. `chooser` nullptr: the platform's save dialog.
class SystemPrinter : public Printer {
  public:
    explicit SystemPrinter(PrintFileChooser* chooser = nullptr);
    // Ends a document in progress, as EndDoc would, without raising.
    ~SystemPrinter() override;

    void SetFont(const std::string& face, double size, bool bold, bool italic) override;
    int32_t CurrentX() override { return x_; }
    int32_t CurrentY() override { return y_; }
    void SetCurrentX(int32_t twips) override { x_ = twips; }
    void SetCurrentY(int32_t twips) override { y_ = twips; }
    int32_t ScaleWidth() override;
    int32_t ScaleHeight() override;
    int32_t TextWidth(const std::string& text) override;
    int32_t TextHeight(const std::string& text) override;
    void Print(const std::string& text, bool endLine = true) override;
    void NewPage() override;
    void EndDoc() override;
    int16_t Page() override { return page_; }
    HDC hDC() override;

  private:
    struct Device;
    Device& Bound();
    Device& Begun();
    void Release();

    PrintFileChooser* chooser_;
    std::unique_ptr<Device> device_;
    HDC dc_ = 0;
    std::string face_ = "Arial";
    double size_ = 10;
    bool bold_ = false;
    bool italic_ = false;
    int32_t x_ = 0;
    int32_t y_ = 0;
    int16_t page_ = 1;
};

}  // namespace platform
