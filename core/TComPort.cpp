// The serial port object.
#include "TComPort.h"

#include "Error.h"

namespace lorvane {

TComPort::TComPort(CommApi& api) : api_(api) {
  FCommTimeouts.ReadIntervalTimeout = 0xFFFFFFFF;  // with both totals 0: reads return at once
  FDCB.DCBlength = sizeof(Dcb);
  FDCB.BaudRate = 9600;
  FDCB.ByteSize = 8;
}

TComPort::~TComPort() {
  Disconnect();
}

void TComPort::Connect() {
  if (Connected()) return;
  FHandle = api_.CreateFile(u"\\\\.\\" + FPort);
  if (FHandle == kInvalidCommHandle) {
    switch (api_.GetLastError()) {
      case kErrorFileNotFound:
        throw Error(u"Попытка открыть несуществующий COM-порт.");
      case kErrorAccessDenied:
        throw Error(u"Порт занят другой программой.");
      default:
        throw Error(u"COM-порт не выбран или неизвестная ошибка.");
    }
  }
  // A failing step leaves the device open and the earlier steps in force: the caller decides.
  if (!api_.SetCommState(FHandle, FDCB)) throw Error(u"Не удалось настроить COM-порт.");
  SetRTS(FRTS);
  SetDTR(FDTR);
  if (!api_.SetCommTimeouts(FHandle, FCommTimeouts)) throw Error(u"Не удалось настроить таймауты COM-порта.");
  if (!api_.SetupComm(FHandle, FInBufSize, FOutBufSize))
    throw Error(u"Не удалось задать размеры буферов COM-порта.");
  if (!api_.PurgeComm(FHandle, kPurgeAll)) throw Error(u"Не удалось очистить буферы COM-порта.");
}

void TComPort::Disconnect() {
  if (!Connected()) return;
  api_.CloseHandle(FHandle);
  FHandle = kInvalidCommHandle;
}

void TComPort::SetRTS(bool on) {
  FRTS = on;
  SendLineCommand(on ? kSetRts : kClrRts);
}

void TComPort::SetDTR(bool on) {
  FDTR = on;
  SendLineCommand(on ? kSetDtr : kClrDtr);
}

void TComPort::SendLineCommand(std::uint32_t function) {
  // The result is deliberately ignored: a port without modem lines (a pty, some adapters)
  // must still work.
  if (Connected()) api_.EscapeCommFunction(FHandle, function);
}

void TComPort::Write(const void* buffer, std::uint32_t size) {
  if (!Connected()) return;
  std::uint32_t written = 0;
  if (!api_.WriteFile(FHandle, buffer, size, written) && api_.GetLastError() != kErrorIoPending)
    throw Error(u"Ошибка записи в COM-порт.");
}

std::uint32_t TComPort::Read(void* buffer, std::uint32_t size) {
  if (!Connected()) return 0;
  std::uint32_t read = 0;
  if (!api_.ReadFile(FHandle, buffer, size, read)) throw Error(u"Ошибка чтения из COM-порта.");
  return read;
}

}  // namespace lorvane
