"""Writing generated files: folders made on demand, the same bytes every run
(no time stamps or other run-dependent metadata in any file)."""
import io
import os


class Output:
    def __init__(self, root):
        self.root = root
        self.written = []

    def write_bytes(self, relative, data):
        path = os.path.join(self.root, *relative.split("/"))
        os.makedirs(os.path.dirname(path), exist_ok=True)
        with open(path, "wb") as out:
            out.write(data)
        self.written.append(relative)

    def write_text(self, relative, text):
        """UTF-8 with LF line ends."""
        self.write_bytes(relative, text.encode("utf-8"))

    def write_png(self, relative, image):
        buffer = io.BytesIO()
        # Pillow adds no text or time chunks unless asked to.
        image.save(buffer, "PNG", compress_level=9)
        self.write_bytes(relative, buffer.getvalue())

    def write_jpeg(self, relative, image, quality=92):
        buffer = io.BytesIO()
        # 4:4:4 keeps the edges of coloured text clean.
        image.convert("RGB").save(buffer, "JPEG", quality=quality, subsampling=0, optimize=False)
        self.write_bytes(relative, buffer.getvalue())
